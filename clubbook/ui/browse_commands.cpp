// The browse commands that change or move through the table: Modify, Add, Delete, Undelete,
// Top, Bottom, Step and Page.
#include <algorithm>
#include <cstring>

#include "clubbook/platform/keys.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kEditedAttribute = 0x70;
// write_record and append_record give this when an index refuses the key.
constexpr int kKeyNotUnique = -3;

bool gives_up(int key) {
  return key == key::kEsc || key == key::kCtrlQ;
}

// The key that ended an edit stays pending for the next command, except the keys that only
// mean "done".
void keep_pending_unless_done() {
  BrowseState& b = browse_state();
  if (b.pending_key == key::kEnter || b.pending_key == key::kDown) b.pending_key = 0;
}

void flush_selected_table() {
  flush_table(table_select(-1));
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A numeric field that holds no digit goes to the file as blanks, dBASE's blank number. Showing
// a field with decimals puts its "." into the record, and other readers refuse a lone "." as
// a number; the screens show the field as they did.
void blank_numbers_without_digits() {
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef field = field_ref_by_number(n);
    char type = field_type(field);
    char* text = field_raw(field);
    if ((type != 'N' && type != 'F') || !text) continue;
    int width = field_width(field);
    if (std::none_of(text, text + width, is_digit)) std::memset(text, ' ', width);
  }
}

void prepare_edit() {
  BrowseState& b = browse_state();
  browse_close_pulldown();
  window_activate(b.data_window);
  browse_mark_fields(kEditedAttribute);
}

}  // namespace

int browse_modify(int) {
  BrowseState& b = browse_state();
  if (b.no_current_record) return 0;
  browse_close_pulldown();
  browse_sync();
  window_activate(b.data_window);
  browse_mark_fields(kEditedAttribute);
  for (;;) {
    unlock_table(-1);
    b.pending_key = entry_read();
    if (gives_up(b.pending_key)) {
      b.pending_key = 0;
      go_record(b.current_record);  // drops the changes in the buffer
      break;
    }
    lock_table(record_number(), 1);
    blank_numbers_without_digits();
    if (write_record(record_number()) == kKeyNotUnique) continue;
    flush_selected_table();
    keep_pending_unless_done();
    break;
  }
  browse_redisplay();
  unlock_table(-1);
  return 0;
}

int browse_add(AddKind kind) {
  BrowseState& b = browse_state();
  if (kind == AddKind::kBlank) {
    go_record(0);
  } else {
    browse_sync();
  }
  int remembered_line = b.current_line;
  b.current_line = std::min(b.lines_shown, b.lines - 1);
  prepare_edit();
  for (;;) {
    b.pending_key = entry_read();
    if (gives_up(b.pending_key)) {
      b.pending_key = 0;
      b.current_line = remembered_line;
      break;
    }
    blank_numbers_without_digits();
    if (append_record() == kKeyNotUnique) continue;
    flush_selected_table();
    keep_pending_unless_done();
    unlock_table(-1);
    b.current_record = record_number();
    browse_sync();
    browse_position_check();
    break;
  }
  browse_redisplay();
  return 0;
}

namespace {

int set_deletion_mark(bool deleted) {
  BrowseState& b = browse_state();
  if (b.current_record > 0) {
    deleted ? delete_record(b.current_record) : recall_record(b.current_record);
    flush_selected_table();
  }
  browse_close_pulldown();
  // Raised, not only selected: a line written under the bar would be lost from the screen
  // when the data window is next raised over it from its older image.
  window_activate(b.data_window);
  browse_show_line(b.current_line);
  unlock_table(-1);
  return 0;
}

}  // namespace

int browse_delete(int) {
  return set_deletion_mark(true);
}
int browse_undelete(int) {
  return set_deletion_mark(false);
}

int browse_top(int) {
  BrowseState& b = browse_state();
  go_top();
  b.current_line = 0;
  b.current_record = record_number();
  browse_close_pulldown();
  browse_redisplay();
  unlock_table(-1);
  return 0;
}

int browse_bottom(int) {
  BrowseState& b = browse_state();
  go_bottom();
  long last = record_number();
  skip(1 - b.lines);
  browse_close_pulldown();
  browse_fill_from(record_number());
  b.current_record = last;
  // An empty table shows no line; the cursor then stays on the first.
  b.current_line = std::max(b.lines_shown - 1, 0);
  browse_cursor_to_line();
  unlock_table(-1);
  return 0;
}

void browse_step(int direction) {
  BrowseState& b = browse_state();
  browse_sync();
  int r = skip(direction);
  if (r < 0 || r == 1 || r == 3) return;
  b.current_line += direction;
  b.current_record = record_number();
  if (b.current_line < 0 || b.current_line >= b.lines) {
    b.current_line = std::clamp(b.current_line, 0, b.lines - 1);
    browse_close_pulldown();
    browse_redisplay();
  } else {
    browse_cursor_to_line();
  }
  unlock_table(-1);
}

void browse_page(int direction) {
  BrowseState& b = browse_state();
  browse_sync();
  if (direction < 0 && b.current_line != 0) {
    skip(-b.current_line);
    b.current_record = record_number();
    b.current_line = 0;
    browse_cursor_to_line();
  } else if (direction > 0 && b.current_line < b.lines_shown - 1) {
    skip(b.lines_shown - 1 - b.current_line);
    b.current_record = record_number();
    b.current_line = b.lines_shown - 1;
    browse_cursor_to_line();
  } else {
    skip(static_cast<long>(direction) * b.lines);
    if (is_eof()) skip(-1);
    b.current_record = record_number();
    browse_close_pulldown();
    browse_redisplay();
    unlock_table(-1);
  }
}

}  // namespace cb
