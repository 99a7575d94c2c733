#include "clubbook/report/report_write.h"

#include <algorithm>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kIntegerWidth = 3;
constexpr int kCountWidth = 3;
constexpr int kGradeWidth = 4;
constexpr int kTotalWidth = 5;
constexpr double kSmallWholeLimit = 1e9;

}  // namespace

ReportPlace next_line(int col) {
  return lines_down(1, col);
}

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

std::string_view game_date_chars(FieldRef date) {
  return date_format(field_text(date), "DDMMYY");
}

// The stored CCYYMMDD picked apart as the picture DDMMYY picks it, up to a NUL of a damaged
// record as the picture's text would end there.
std::string_view game_date_chars(FieldSpan date, char* out) {
  stored_date_as_ddmmyy(date.at, out);
  return {out, strnlen(out, kDdmmyyLength)};
}

std::string_view grade_chars(double value) {
  return double_to_text(value, kGradeWidth, 0);
}

bool small_grade_chars(double value, char* out) {
  if (!(value > -kSmallWholeLimit && value < kSmallWholeLimit)) return false;
  auto whole = static_cast<std::int32_t>(value);
  if (whole != value) return false;
  // At most four characters: 9999 down to -999; anything wider is stars.
  if (whole > 9999 || whole < -999) {
    std::memset(out, '*', kGradeWidth);
    return true;
  }
  bool negative = whole < 0;  // -0.0 shows as 0, as in grade_chars
  int magnitude = negative ? -whole : whole;
  int at = kGradeWidth;
  do {
    out[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) out[--at] = '-';
  while (at > 0) out[--at] = ' ';
  return true;
}

void write_field(ReportPlace place, FieldRef field) {
  std::string_view text = field_chars(field);
  window_write_text(place.row, place.col, text.data(), static_cast<int>(text.size()));
}

void write_game_date(ReportPlace place, FieldRef date) {
  std::string_view text = game_date_chars(date);
  window_write_text(place.row, place.col, text.data(), static_cast<int>(text.size()));
}

void write_integer(ReportPlace place, std::int16_t value) {
  window_write_int(place.row, place.col, value, kIntegerWidth);
}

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
