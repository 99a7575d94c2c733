// The browse screens: setting them up, filling the record lines from the table and keeping
// the table on the current record.
#include <cstring>

#include "clubbook/store/store.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kShownAttribute = 0x07;
// Rows of the browse screen above the first record line (headings) and below the last.
constexpr int kRowsAbove = 3;
constexpr int kRowsBelow = 1;

const EntryField* first_field() {
  const Window* w = window_record(browse_state().data_window);
  return w ? entry_field_record(w->first_entry_field) : nullptr;
}

}  // namespace

BrowseState& browse_state() {
  static BrowseState state;
  return state;
}

void browse_set_up_screen(bool edit_screen) {
  BrowseState& b = browse_state();
  b.edit_screen = edit_screen;
  b.data_window = edit_screen ? b.edit_layout() : b.browse_layout();
  window_select(b.data_window);
  const EntryField* first = first_field();
  if (edit_screen) {
    b.first_row = first ? first->row : 0;
    b.lines = 1;
  } else {
    b.first_row = kRowsAbove;
    b.lines = window_set_height(-1) - kRowsAbove - kRowsBelow;
  }
  b.current_line = 0;
  b.cursor_column = first ? first->column : 0;
  std::memcpy(b.switch_label, edit_screen ? "Browse" : "Edit  ", sizeof b.switch_label);
  browse_redisplay();
  unlock_table(-1);
}

void browse_sync() {
  BrowseState& b = browse_state();
  if (!b.no_current_record && record_number() != b.current_record) go_record(b.current_record);
}

void browse_position_check() {
  BrowseState& b = browse_state();
  if (is_eof() || skip(1) == -3) {
    go_top();
  } else {
    skip(-1);
  }
  b.no_current_record = true;
  b.current_record = 0;
  if (!is_eof()) {
    b.no_current_record = false;
    b.current_record = record_number();
  }
}

void browse_mark_fields(int attribute) {
  BrowseState& b = browse_state();
  const Window* w = window_record(b.data_window);
  if (!w) return;
  for (int field = w->first_entry_field; EntryField* f = entry_field_record(field);
       field = f->next) {
    if (!b.edit_screen) f->row = b.first_row + b.current_line;
    f->attribute = attribute;
  }
}

void browse_show_line(int line) {
  BrowseState& b = browse_state();
  const Window* w = window_record(b.data_window);
  if (!w) return;
  for (int field = w->first_entry_field; EntryField* f = entry_field_record(field);
       field = f->next) {
    if (!b.edit_screen) f->row = b.first_row + line;
    f->attribute = kShownAttribute;
  }
  if (const EntryField* first = first_field()) {
    window_write_string(first->row, first->column - 1, is_deleted() ? "*" : " ");
  }
  entry_show_all();
}

void browse_fill_from(long record) {
  BrowseState& b = browse_state();
  b.lines_shown = 0;
  window_activate(b.data_window);
  b.current_record = -1;
  go_record(b.no_current_record ? 0 : record);
  for (int line = 0; line < b.lines; ++line) {
    browse_show_line(line);
    if (is_eof()) continue;
    ++b.lines_shown;
    if (line == b.current_line) b.current_record = record_number();
    skip(1);
  }
}

void browse_cursor_to_line() {
  BrowseState& b = browse_state();
  window_select(b.data_window);
  window_place_cursor(b.first_row + b.current_line, b.cursor_column);
}

void browse_redisplay() {
  BrowseState& b = browse_state();
  b.saved_position = record_number();
  browse_sync();
  // Back to the record that heads the screen. When fewer records come before the current one
  // in this order than its line (after an order change or a changed key), it moves up to the
  // line it then stands on, so that the fill keeps it current rather than another record.
  int above = 0;
  while (above < b.current_line && skip(-1) == 0) ++above;
  b.current_line = above;
  browse_fill_from(record_number());
  browse_cursor_to_line();
}

void browse_close_pulldown() {
  BrowseState& b = browse_state();
  int current = window_current();
  if (current == b.bar || current == b.data_window) return;
  menu_request_redraw(current);
  window_deactivate(current);
}

}  // namespace cb
