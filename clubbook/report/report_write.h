// Writes of report lines into a report's output. A place is on the next line or on the same
// line at a column counted from 0, or after a number of blanks from where the last write
// ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "clubbook/club/field_text.h"
#include "clubbook/report/report_output.h"
#include "clubbook/store/store.h"

namespace cb {

struct ReportPlace {
  int row = 0;
  int col = 0;
};

ReportPlace next_line(const ReportOutput& out, int col);
ReportPlace lines_down(const ReportOutput& out, int count, int col);
ReportPlace same_line(const ReportOutput& out, int col);
ReportPlace after_blanks(const ReportOutput& out, int blanks);

// The texts the writes below send: the field's stored characters in its full width (a NUL in a
// damaged record ends them), a stored date as DDMMYY, a double in grade format. The views are
// valid until the next field or conversion call.
std::string_view game_date_chars(FieldRef date);
// game_date_chars of a date field 8 wide, written into out (6 characters).
std::string_view game_date_chars(FieldSpan date, char* out);
std::string_view grade_chars(double value);
// grade_chars of a whole number below 10^9 in magnitude, written into out (4 characters);
// false for any other value.
bool small_grade_chars(double value, char* out);

void write_text(ReportOutput& out, ReportPlace place, const char* text);
void write_integer(ReportOutput& out, ReportPlace place, std::int16_t value);  // width 3
void write_count(ReportOutput& out, ReportPlace place, double value);  // width 3, no decimals
void write_grade(ReportOutput& out, ReportPlace place, double value);  // width 4, no decimals
void write_total(ReportOutput& out, ReportPlace place, double value);  // width 5, no decimals

}  // namespace cb
