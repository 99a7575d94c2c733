#include "clubbook/report/report_write.h"

#include <algorithm>
#include <cstring>

#include "clubbook/expr/convert.h"

namespace cb {

namespace {

constexpr int kIntegerWidth = 3;
constexpr int kCountWidth = 3;
constexpr int kGradeWidth = 4;
constexpr int kTotalWidth = 5;
constexpr double kSmallWholeLimit = 1e9;

}  // namespace

ReportPlace next_line(const ReportOutput& out, int col) {
  return lines_down(out, 1, col);
}

ReportPlace lines_down(const ReportOutput& out, int count, int col) {
  return {out.row() + count, col};
}

ReportPlace same_line(const ReportOutput& out, int col) {
  return {out.row(), col};
}

ReportPlace after_blanks(const ReportOutput& out, int blanks) {
  return {out.row(), out.column() + blanks};
}

void write_text(ReportOutput& out, ReportPlace place, const char* text) {
  out.text(place.row, place.col, text, text ? static_cast<int>(std::strlen(text)) : 0);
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

void write_integer(ReportOutput& out, ReportPlace place, std::int16_t value) {
  char text[kIntegerWidth];
  long_to_text(value, text, kIntegerWidth);
  out.text(place.row, place.col, text, kIntegerWidth);
}

// The number in the grade format of the width, no decimals.
void write_number(ReportOutput& out, ReportPlace place, double value, int width) {
  const char* text = double_to_text(value, width, 0);
  out.text(place.row, place.col, text, static_cast<int>(strnlen(text, width)));
}

void write_count(ReportOutput& out, ReportPlace place, double value) {
  write_number(out, place, value, kCountWidth);
}

void write_grade(ReportOutput& out, ReportPlace place, double value) {
  write_number(out, place, value, kGradeWidth);
}

void write_total(ReportOutput& out, ReportPlace place, double value) {
  write_number(out, place, value, kTotalWidth);
}

}  // namespace cb
