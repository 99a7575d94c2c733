// The screens on which the user types the program's data: the browse and edit screens of the
// options table, and the default pair that shows whatever fields the selected table has (used
// for both games tables). Each layout defines and shows its data window, writes its fixed
// texts, creates the entry fields on the selected table's record buffer and returns the
// window, which is current and displayed.
#pragma once

namespace cb {

int options_browse_layout();
int options_edit_layout();
int default_browse_layout();
int default_edit_layout();

// The status texts on row 0 of the current window.
void show_date_and_time();
void show_free_memory();

// The free-memory figure: mebibytes of memory the system could still give the program, at
// most 999999 so that it always fits its 6 columns.
long free_memory_figure();

}  // namespace cb
