/*
 * Writes the items of a report line into the current window, each at a given place and numbers in
 * fixed widths. Places are worked out from the window's present position, so one that should
 * follow earlier text must be taken after that text is written.
 */
#include "clubbook/core/report_write.h"

#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kIntegerWidth = 3;
constexpr int kCountWidth = 3;
constexpr int kGradeWidth = 4;
constexpr int kTotalWidth = 5;
constexpr int kFieldTextLimit = 256;  // field_text copies at most this many characters

}  // namespace

ReportPlace next_line(int col) {
  return lines_down(1, col);
}

// With the window at row 7, a count of 1 gives row 8.
ReportPlace lines_down(int count, int col) {
  return {window_row() + count, col};
}

ReportPlace same_line(int col) {
  return {window_row(), col};
}

ReportPlace after_blanks(int blanks) {
  return {window_row(), window_column() + blanks};
}

void write_text(ReportPlace place, const char* text) {
  window_write_string(place.row, place.col, text);
}

void write_field(ReportPlace place, FieldRef field) {
  const char* text = field_text(field);
  int width = field_width(field);
  // A field 300 wide is read for 256 characters only, the most that field_text supplies.
  if (width > kFieldTextLimit) width = kFieldTextLimit;
  // strnlen takes an unsigned size, so a negative width would turn into a huge limit.
  if (width < 0) width = 0;
  // A NUL inside a damaged record ends the text there rather than reading past it.
  window_write_text(place.row, place.col, text, static_cast<int>(strnlen(text, width)));
}

void write_game_date(ReportPlace place, FieldRef date) {
  // date_format returns the shared conversion buffer, so the text is written at once, before
  // another conversion can overwrite it.
  write_text(place, date_format(field_text(date), "DDMMYY"));
}

void write_integer(ReportPlace place, std::int16_t value) {
  window_write_int(place.row, place.col, value, kIntegerWidth);
}

// The count arrives as a double and is shown with no decimals.
void write_count(ReportPlace place, double value) {
  window_write_double(place.row, place.col, value, kCountWidth, 0);
}

void write_grade(ReportPlace place, double value) {
  window_write_double(place.row, place.col, value, kGradeWidth, 0);
}

void write_total(ReportPlace place, double value) {
  window_write_double(place.row, place.col, value, kTotalWidth, 0);
}

}  // namespace cb
