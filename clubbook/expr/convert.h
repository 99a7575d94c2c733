// Conversions between the text kept in table fields and the values the program computes with
// and shows: stored dates ("CCYYMMDD", eight blanks when blank), date numbers (Julian day
// numbers in a double, kBlankDateNumber when blank), display text under a date picture, and
// numbers to and from fixed-width text.
//
// date_format, date_from_text and double_to_text return a pointer into one shared static
// conversion buffer of kConversionBufferSize bytes: a result is valid only until the next call
// of any of the three; callers copy what they keep.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cb {

constexpr int kConversionBufferSize = 130;
constexpr double kBlankDateNumber = 1e100;
constexpr int kStoredDateLength = 8;

// The month name table: 13 entries of 9 characters, blank padded; entry 0 is nine blanks.
// (Entry 2 is spelled "Febuary", as the stored reports have always shown it.)
extern const char kMonthNames[13][10];

// Stored date (8 characters) to display text shaped like the picture (at most 129 characters
// are used). Returns the terminated text, as long as the picture, in the conversion buffer.
const char* date_format(const char* stored_date, std::string_view picture);

// The picture DDMMYY of a stored date, as date_format gives it, written into out (six
// characters, no terminator) without the conversion buffer: the reports' game lines show every
// date so.
constexpr int kDdmmyyLength = 6;
inline void stored_date_as_ddmmyy(const char* stored_date, char* out) {
  const char* s = stored_date;
  const char shown[kDdmmyyLength] = {s[6], s[7], s[4], s[5], s[2], s[3]};
  std::memcpy(out, shown, sizeof shown);
}

// Typed text under a picture to a stored date (8 characters and a terminator) in the
// conversion buffer. The result is not checked; check it with date_to_number. A picture
// without a century takes the century of year_of_two_digits for the typed year and today's
// year on the program's clock; a blank year, or a picture without one, gives the century 19.
const char* date_from_text(std::string_view typed, std::string_view picture);

// Two-digit years are read within a window of 100 years: from kYearsBeforeWindow years
// before this year to 99 - kYearsBeforeWindow years after it.
constexpr int kYearsBeforeWindow = 80;
// The year of the window around this_year whose last two digits are two_digits (0 to 99).
int year_of_two_digits(int two_digits, int this_year);

// 0: valid, *out set; -1: not a valid date, *out untouched; -2: blank date, *out set to
// kBlankDateNumber.
int date_to_number(const char* stored_date, double* out);

// Writes the stored date of a date number into out[0..7] without a terminator; the blank
// date number writes eight blanks and a terminator (out must then hold 9 bytes).
void date_from_number(char* out, double date_number);

// 1 to 366, or -1 when the date is not valid.
int day_of_year(int year, int month, int day);

// Days from 1 January of year 1 to 1 January of the year (32-bit arithmetic).
std::int32_t days_before_year(int year);

// 0 with *month and *day set, or -1 with both set to 0.
int month_and_day(int year, int day_of_year, int* month, int* day);

// Writes exactly |width| characters (no terminator) right-aligned, blank padded for a
// positive width and zero padded for a negative one; "*" all over when the value does not
// fit. Returns out.
char* long_to_text(std::int32_t value, char* out, int width);

// The value in |width| characters (at most 128) with the decimals asked for, rounded half to
// even, in the conversion buffer; "*" all over when it does not fit. Terminated after the
// width.
const char* double_to_text(double value, int width, int decimals);

// The number the first count characters begin with (at most 49, or 127 for text_to_long;
// reading also stops at a terminator). Leading blanks are skipped; no digits give 0.
double text_to_double(const char* text, int count);
std::int32_t text_to_long(const char* text, int count);

// Cuts the text in place: it ends at its terminator within the first size characters, else at
// position size - 1, which becomes a terminator; trailing blanks before that end become
// terminators. Nothing happens when size is not above 0.
void trim_text(char* text, int size);

}  // namespace cb
