// The browse commands that open a box or change the screen: Record, Find, Select index,
// Switch and Help.
#include <cstdint>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/keys.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// These commands take a choice or a value from the user, move the table and keep the shared
// BrowseState in step with what is on screen. Record and Find read one field in a box, close the
// box and then show the chosen record on the first line. An index choice takes effect in two
// steps: browse_select_index leaves marks in the state, and browse_read_key later acts on them by
// calling browse_after_order_change.
constexpr int kBoxFrameAttribute = 0x07;
constexpr int kBoxTitleAttribute = 0x70;
constexpr int kFindKeySize = 101;
constexpr int kFindFieldLength = 24;
// seek_number and seek_text give this when every key is smaller than the value.
constexpr int kSeekPastEnd = 3;

// The frame and title calls take no handle, so they must follow window_define directly. The caller
// passes the returned handle to close_box.
int open_box(int top, int left, int bottom, int right, const char* title) {
  int box = window_define(top, left, bottom, right);
  window_frame(kDoubleFrame, kBoxFrameAttribute);
  window_keep_background();
  window_title(0, -1, title, kBoxTitleAttribute);
  window_activate(box);
  return box;
}

void close_box(int box) {
  window_deactivate(box);
  window_close(box);
}

void show_from_line_zero(long record) {
  BrowseState& b = browse_state();
  b.current_record = record;
  b.current_line = 0;
  browse_close_pulldown();
  browse_redisplay();
}

}  // namespace

int browse_record_box(int) {
  BrowseState& b = browse_state();
  // A negative current record is offered as 0, which the range check below refuses, so pressing
  // Enter on it moves nothing.
  std::int32_t value = b.current_record < 0 ? 0 : static_cast<std::int32_t>(b.current_record);
  int box = open_box(9, 20, 14, 58, " Record Number Command ");
  window_write_string(1, 2, "Enter Record Number: ");
  entry_add_long(window_row(), window_column(), &value);
  window_write_string(2, 2, "Records in Database:");
  window_write_long(window_row(), window_column(), static_cast<std::int32_t>(record_count()), 9);
  int key = entry_read();
  close_box(box);
  // With 50 records, 1 to 50 are accepted; 0 or 51 just closes the box without a message.
  if (key != key::kEsc && value >= 1 && value <= record_count()) {
    if (b.no_current_record) {
      popup_message(" Message ", {"To display a record, there will be an immediate",
                                  "switch to record number ordering."});
      index_select(-1);
      browse_position_check();
    }
    show_from_line_zero(value);
  }
  browse_cursor_to_line();
  unlock_table(-1);
  return 0;
}

int browse_find(int) {
  int index = index_selected();
  // Without a selected index there is no key to search, so no box opens.
  if (index < 0) return 0;
  int box = open_box(9, 21, 16, 58, " Find ");
  window_write_string(1, 3, "Find Index: ");
  window_write_string(window_row(), window_column(), index_name(index));
  char key_text[kFindKeySize] = {};
  window_write_string(3, 3, "Enter the Find Information:");
  entry_add_text(4, 3, key_text);
  entry_set_size(kFindFieldLength, kFindFieldLength);
  int key = entry_read();
  close_box(box);
  if (key == key::kEsc) {
    browse_cursor_to_line();
    unlock_table(-1);
    return 0;
  }
  // The index's key type decides how the typed text is compared: for type N, "12" is sought as the
  // number 12, otherwise as text.
  int r = index_key_type(index) == 'N' ? seek_number(text_to_double(key_text, kFindFieldLength))
                                       : seek_text(key_text);
  if (r < 0) return -1;
  // With keys 10 and 30, seeking 40 ends here, while 20 does not and shows the record where the
  // seek stopped.
  if (r == kSeekPastEnd) {
    trim_text(key_text, kFindKeySize);
    popup_message(" The end of the file was reached finding data: ", {key_text});
    browse_cursor_to_line();
  } else {
    show_from_line_zero(record_number());
  }
  unlock_table(-1);
  return 0;
}

int browse_select_index(int item) {
  BrowseState& b = browse_state();
  index_select(menu_item_get_tag(item));
  menu_set_start(item);
  // Both marks are needed: browse_read_key first uses up the flag and returns Esc to leave the
  // index menu, and its next call finds -2 and redisplays in the new order.
  b.pending_key = -2;
  b.leave_index_menu = true;
  return 0;
}

void browse_after_order_change() {
  BrowseState& b = browse_state();
  browse_close_pulldown();
  browse_sync();
  browse_position_check();
  browse_redisplay();
  // With no current record left after the redisplay, the saved position is taken up again on the
  // first line.
  if (b.current_record == -1) {
    b.current_record = b.saved_position;
    b.current_line = 0;
  }
  unlock_table(-1);
}

int browse_switch(int) {
  BrowseState& b = browse_state();
  if (!b.browse_layout || !b.edit_layout) return 0;
  browse_close_pulldown();
  menu_request_redraw(b.bar);
  window_deactivate(b.data_window);
  window_close(b.data_window);
  // The negation makes this a toggle; the E and Z keys test edit_screen first, so they switch one
  // way only.
  browse_set_up_screen(!b.edit_screen);
  return 0;
}

// The letters listed must match run_command in the key reader, except X, which browse_read_key
// turns into Ctrl-C.
int browse_help(int) {
  popup_message(
      " Help ",
      {"You can use the menu to select an option or you can press",
       "one of the following command keys:", "", "A  Add a blank record.",
       "B  Move to the bottom database record.", "C  Add a record by copying the current record.",
       "D  Mark the current record for deletion.", "E  Switch to the edit screen if possible.",
       "F  Find a record.", "H  Display this help screen.", "M  Modify the current record.",
       "R  Enter a record to move to.", "S  Select a record ordering index.",
       "T  Move to the top database record.",
       "U  Remove the deletion mark from the current record.",
       "Z  Switch to the browse screen if possible.", "X  Exit.",
       "<PgUp>  or <PgDn>   Move up/down one screen of records.",
       "<Up or Down Arrow>  Move to the previous/next record."});
  browse_cursor_to_line();
  return 0;
}

}  // namespace cb
