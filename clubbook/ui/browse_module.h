// The browse state and the steps that the browse commands share.
#pragma once

#include <deque>
#include <string>

#include "clubbook/ui/browse_records.h"

namespace cb {

struct BrowseState {
  bool edit_screen = false;
  BrowseLayout browse_layout;
  BrowseLayout edit_layout;
  int data_window = -1;
  int bar = -1;
  int modify_menu = -1;
  int add_menu = -1;
  int position_menu = -1;
  int find_menu = -1;
  int index_menu = -1;
  int lines = 1;
  int first_row = 0;
  int cursor_column = 0;
  int current_line = 0;
  long current_record = 0;
  int lines_shown = 0;
  long saved_position = 0;
  bool no_current_record = false;
  int pending_key = 0;
  bool leave_index_menu = false;
  char switch_label[7] = "Edit  ";
  std::deque<std::string> index_names;  // texts of the index menu's items
};

BrowseState& browse_state();

// Screens and display.
void browse_set_up_screen(bool edit_screen);
void browse_sync();
void browse_position_check();
void browse_show_line(int line);
void browse_fill_from(long record);
void browse_cursor_to_line();
void browse_redisplay();
void browse_close_pulldown();
// Gives every entry field of the data window the current line's row and the attribute.
void browse_mark_fields(int attribute);

// Commands (menu actions: 0 stays in the menu, negative leaves the browse).
int browse_modify(int parameter);
// What an added record starts from: blank fields, or a copy of the current record.
enum class AddKind { kBlank, kCopy };
int browse_add(AddKind kind);
int browse_delete(int parameter);
int browse_undelete(int parameter);
int browse_top(int parameter);
int browse_bottom(int parameter);
void browse_step(int direction);
void browse_page(int direction);
int browse_record_box(int parameter);
int browse_find(int parameter);
int browse_select_index(int item);
int browse_switch(int parameter);
int browse_help(int parameter);
void browse_after_order_change();

// The key reader of every menu of the browse.
int browse_read_key();

}  // namespace cb
