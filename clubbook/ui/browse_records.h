// The browse and edit facility: a full-screen browse of the selected table in its selected
// order, with a pull-down command bar on the top row and single command keys. The browse
// screen shows one record per line, the edit screen one record with a field per line; the
// caller's layout call-backs build the data window of each screen. Changes go to the table at
// once.
#pragma once

#include <functional>

namespace cb {

// Defines, activates and fills the data window of one screen: its fixed texts and the entry
// fields (entry_add_for_field) of the selected table, with entry_release_after_read(0).
// Returns the window's reference.
using BrowseLayout = std::function<int()>;

// Run a browse that starts on the browse screen or on the edit screen; either layout may be
// null (then there is no switching). Both return 0.
int browse_records(BrowseLayout browse_layout, BrowseLayout edit_layout);
int edit_records(BrowseLayout browse_layout, BrowseLayout edit_layout);

}  // namespace cb
