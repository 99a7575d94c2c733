/*
 * Builds the windows in which records are browsed and edited: one pair from fixed tables of labels
 * and positions for the options, the other from the field list of whichever table is selected. A
 * layout opens its window first, because the texts and entry fields that follow go to the current
 * window. Browse layouts place fields side by side under headings on row 1, and edit layouts give
 * each shown field a row of its own. The options pair needs the field references in chess_tables()
 * to be valid, and the default pair needs a selected table.
 */
#include "clubbook/app/entry_screens.h"

#include <algorithm>

#include "clubbook/club/chess_tables.h"
#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kFrameAttribute = 0x07;
constexpr int kSkippedWidth = 258;       // fields this wide are never shown
constexpr int kMinimumColumnWidth = 10;  // a browse column is at least this wide
constexpr int kColumnGap = 2;
constexpr int kWideFieldColumns = 64;  // wider fields scroll in this many columns
constexpr long kLargestFigure = 999999;

void open_data_window(int top, int left, int bottom, int right, const char* title,
                      int title_attribute) {
  window_define(top, left, bottom, right);
  window_frame(kDoubleFrame, kFrameAttribute);
  window_title(0, -1, title, title_attribute);
  window_keep_image();
  window_activate(-1);
  entry_release_after_read(0);
}

void open_options_window(const char* title, int title_attribute) {
  open_data_window(1, 0, 20, 78, title, title_attribute);
  show_date_and_time();
  show_free_memory();
}

void open_default_window() {
  open_data_window(1, 0, 24, 79, table_name(), 0x70);
}

bool shown_on_screens(FieldRef field) {
  return field_type(field) != 'M' && field_width(field) < kSkippedWidth;
}

// The field is a pointer to member, so the table can be a compile-time constant; the layout looks
// up the actual reference in chess_tables().options when it runs.
struct BrowseColumn {
  const char* heading;
  int heading_column;
  FieldRef OptionsFields::*field;
  int entry_column;
};

constexpr BrowseColumn kOptionsBrowse[] = {
    {"Opt ", 0, &OptionsFields::option, 1},      {"From 1??", 4, &OptionsFields::from_no, 4},
    {"To  ", 14, &OptionsFields::to_no, 14},     {"Page ", 20, &OptionsFields::page, 20},
    {"Pause ", 26, &OptionsFields::pause, 26},   {"Reptype", 33, &OptionsFields::reptype, 33},
    {"Yourname", 43, &OptionsFields::yourn, 43}, {"Grade + or -", 66, &OptionsFields::movement, 67},
};

struct EditLine {
  int row;
  const char* label;
  FieldRef OptionsFields::*field;
  int entry_column;
  const char* message;
};

constexpr EditLine kOptionsEdit[] = {
    {2, "Option ", &OptionsFields::option, 20, "Enter 1 here -ONLY one record needed"},
    {3, "Your Name", &OptionsFields::yourn, 20, nullptr},
    {4, "From  No", &OptionsFields::from_no, 20, nullptr},
    {5, "To  No", &OptionsFields::to_no, 20, nullptr},
    {6, "Break  at line no", &OptionsFields::page, 20, "Try 23 for screen, 54 or 60 for printer"},
    {7, "Pause at line ", &OptionsFields::pause, 25, "Enter 1 if you wish to pause at page break"},
    {8, "Report type ", &OptionsFields::reptype, 20, "Enter 0 for screen or 1 for printer"},
    {9, "Grade Movement", &OptionsFields::movement, 20, "Enter 50 for normal UK grading lists"},
};

}  // namespace

int options_browse_layout() {
  open_options_window(" There should be only one option entry ", 0x87);
  const OptionsFields& options = chess_tables().options;
  for (const BrowseColumn& column : kOptionsBrowse) {
    window_write_string(1, column.heading_column, column.heading);
    entry_add_for_field(-1, column.entry_column, options.*column.field);
    // Applies to the entry just added, so it has to follow entry_add_for_field directly. The entry
    // keeps the field's full width but shows 1 column.
    if (column.field == &OptionsFields::option) entry_set_size(field_width(options.option), 1);
  }
  return window_select(-1);
}

int options_edit_layout() {
  open_options_window(" Use this screen to enter or modify data ", 0x07);
  const OptionsFields& options = chess_tables().options;
  for (const EditLine& line : kOptionsEdit) {
    window_write_string(line.row, 1, line.label);
    // The row is read back right after the label is written, which puts the entry beside its
    // label.
    entry_add_for_field(window_row(), line.entry_column, options.*line.field);
    if (line.message) entry_set_message(line.message);
  }
  return window_select(-1);
}

int default_browse_layout() {
  open_default_window();
  int column = 2;
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef field = field_ref_by_number(n);
    if (!shown_on_screens(field)) continue;
    // The minimum of 10 leaves room for the longest dBASE field name. From column 2, widths 3, 15,
    // 3, 8 and 12 move the next column to 14, 31, 43, 55 and 69; another 12 would need 83, so the
    // loop ends there and later fields are left out, even narrow ones.
    int next = column + std::max(field_width(field), kMinimumColumnWidth) + kColumnGap;
    if (window_set_width(-1) <= next) break;
    window_write_string(1, column, field_descriptor(field).name);
    entry_add_for_field(-1, column, field);
    column = next;
  }
  return window_select(-1);
}

int default_edit_layout() {
  open_default_window();
  int row = 1;
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef field = field_ref_by_number(n);
    if (!shown_on_screens(field)) continue;
    // Skipped fields use no row. With a height of 22 the rows run from 1 to 20, and the remaining
    // fields are not shown.
    if (window_set_height(-1) - 1 <= row) break;
    window_write_string(row, 2, field_descriptor(field).name);
    entry_add_for_field(row, 14, field);
    if (field_width(field) > kWideFieldColumns)
      entry_set_size(field_width(field), kWideFieldColumns);
    ++row;
  }
  return window_select(-1);
}

void show_date_and_time() {
  window_write_string(0, 1, "Date & Time");
  const char* today = expr_evaluate_text("date()");
  // A null result leaves its place empty. The date takes columns 13 to 20 and the time starts at
  // 22, clear of the memory text at 40.
  if (today) window_write_text(0, 13, date_format(today, "DD/MM/YY"), 8);
  const char* now = expr_evaluate_text("time()");
  if (now) window_write_text(0, 22, now, 8);
}

long free_memory_figure() {
  // Whole mebibytes, rounded down: 8589934592 bytes give 8192. The upper limit also lets
  // show_free_memory narrow the figure to 32 bits without loss.
  return std::min(platform_free_memory() / (1024 * 1024), kLargestFigure);
}

void show_free_memory() {
  window_write_string(0, 40, "Unused Memory left ");
  window_write_long(0, 60, static_cast<std::int32_t>(free_memory_figure()), 6);
}

}  // namespace cb
