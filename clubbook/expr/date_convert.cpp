// Stored dates ("CCYYMMDD") to and from display text under a picture and day numbers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "clubbook/expr/conversion_buffer.h"
#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/platform.h"

namespace cb {

// The row number is the month number for both write_month_name and month_from_name, so the order
// is fixed. The blank padding lets names be copied to the full nine characters.
const char kMonthNames[13][10] = {"         ", "January  ", "Febuary  ", "March    ", "April    ",
                                  "May      ", "June     ", "July     ", "August   ", "September",
                                  "October  ", "November ", "December "};

namespace {

// Days before each month of a common year, by month number 1 to 13 (13: the year's length).
constexpr std::int16_t kDaysBeforeMonth[14] = {0,   0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334, 365};
// date_format takes the letters at positions 0, 2, 4 and 6, each naming the pair of stored
// characters that starts there.
constexpr char kDateTemplate[] = "CCYYMMDD";
constexpr int kMonthNameLength = 9;
// The day number of the day before 1 January of year 1, which itself is 1721426.
constexpr std::int32_t kDayNumberBeforeYearOne = 1721425;
// Beyond this many days either way a date number has no stored date that can be written.
constexpr double kDaysWritable = 3.0e8;

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Stopping at 129 characters leaves the last byte of the conversion buffer for the terminator.
int picture_length(std::string_view picture) {
  std::size_t n = 0;
  while (n < picture.size() && n < kConversionBufferSize - 1 && picture[n] != '\0') ++n;
  return static_cast<int>(n);
}

int run_length(std::string_view picture, int length, int position) {
  int end = position;
  while (end < length && picture[end] == picture[position]) ++end;
  return end - position;
}

int find_letter(std::string_view picture, int length, char letter) {
  for (int i = 0; i < length; ++i) {
    if (picture[i] == letter) return i;
  }
  return -1;
}

// Replaces the digits date_format has already put under a run of three or more M, so it must run
// after them. Month "03" under MMM gives "Mar"; places past the ninth are blanked.
void write_month_name(const char* stored_date, std::string_view picture, int length, char* out) {
  int first = find_letter(picture, length, 'M');
  if (first < 0) return;
  int run = run_length(picture, length, first);
  if (run <= 2) return;
  std::int32_t month = text_to_long(stored_date + 4, 2);
  // The clamp keeps the row within 0 to 12. Month 0, also the result of a blank month, selects the
  // row of blanks.
  if (month < 0) month = 1;
  if (month > 12) month = 12;
  for (int i = 0; i < run; ++i) out[first + i] = i < kMonthNameLength ? kMonthNames[month][i] : ' ';
}

char title_case(char c, bool first) {
  if (first && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (!first && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// The month number whose name begins with the typed characters, or 0.
int month_from_name(std::string_view typed, int position, int letters) {
  // Callers must pass at most 3 for letters, the size of this array.
  char name[3];
  int n = 0;
  for (; n < letters && position + n < static_cast<int>(typed.size()); ++n) {
    name[n] = typed[position + n];
  }
  while (n > 0 && name[n - 1] == ' ') --n;
  // Without this return a comparison of zero bytes would match January.
  if (n == 0) return 0;
  for (int i = 0; i < n; ++i) name[i] = title_case(name[i], i == 0);
  // The first match wins, so "Ma" gives 3 and "Ju" gives 6.
  for (int month = 1; month <= 12; ++month) {
    if (std::memcmp(kMonthNames[month], name, static_cast<std::size_t>(n)) == 0) return month;
  }
  return 0;
}

int digit_value(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The century of a stored date whose picture has none: "19" when no year was typed (a blank
// year stays 1900), else the century that puts the typed year into the window around today.
void supply_century(char* out) {
  // This tests for blanks, so it must see the year before date_from_text turns blanks into zeros.
  if (out[2] == ' ' && out[3] == ' ') {
    std::memcpy(out, "19", 2);
    return;
  }
  int typed = digit_value(out[2]) * 10 + digit_value(out[3]);
  int year = year_of_two_digits(typed, platform_local_time().tm_year + 1900);
  long_to_text(year / 100, out, -2);
}

}  // namespace

// In 2024 the window starts at 1944: 44 has offset 0 and gives 1944, while 43 has offset 99 and
// gives 2043. Adding 100 before the second remainder keeps the offset from being negative.
int year_of_two_digits(int two_digits, int this_year) {
  int first = this_year - kYearsBeforeWindow;
  int offset = ((two_digits - first) % 100 + 100) % 100;
  return first + offset;
}

// The picture is copied first and its letters are then overwritten, so separators stay: "20240305"
// under DD/MM/YY gives "05/03/24". Neither argument may point into the conversion buffer, which is
// blanked before they are read.
const char* date_format(const char* stored_date, std::string_view picture) {
  char* out = conversion_buffer();
  std::memset(out, ' ', kConversionBufferSize);
  int length = picture_length(picture);
  std::memcpy(out, picture.data(), static_cast<std::size_t>(length));
  out[length] = '\0';

  for (int run_start = 0; run_start < kStoredDateLength; run_start += 2) {
    char letter = kDateTemplate[run_start];
    int position = find_letter(picture, length, letter);
    if (position < 0) continue;
    out[position] = stored_date[run_start];
    if (position + 1 < length && picture[position + 1] == letter) {
      out[position + 1] = stored_date[run_start + 1];
    }
  }
  write_month_name(stored_date, picture, length, out);
  return out;
}

// Each picture letter sends the typed character at the same index to its stored position. For
// "05/03/24" under DD/MM/YY the first D, at index 0, fills position 6 and the first Y, at index 6,
// fills position 2.
const char* date_from_text(std::string_view typed, std::string_view picture) {
  char* out = conversion_buffer();
  std::memset(out, ' ', kStoredDateLength);
  out[kStoredDateLength] = '\0';

  typed = typed.substr(0, typed.find('\0'));  // typed text ends at its terminator
  int seen_c = 0, seen_y = 0, seen_m = 0, seen_d = 0;
  int first_m = -1;
  for (std::size_t i = 0; i < picture.size() && picture[i] != '\0'; ++i) {
    int position = -1;  // 0-based stored position for this picture letter
    switch (picture[i]) {
      case 'C':
        position = ++seen_c <= 2 ? seen_c - 1 : -1;
        break;
      case 'Y':
        position = ++seen_y <= 2 ? 1 + seen_y : -1;
        break;
      case 'M':
        if (first_m < 0) first_m = static_cast<int>(i);
        position = ++seen_m <= 2 ? 3 + seen_m : -1;
        break;
      case 'D':
        position = ++seen_d <= 2 ? 5 + seen_d : -1;
        break;
      default:
        break;
    }
    // Typed text shorter than the picture leaves the remaining positions blank.
    if (position >= 0 && i < typed.size()) out[position] = typed[i];
  }
  // Nothing entered stays a blank date; the defaults below would otherwise turn it into a real
  // one.
  if (std::memcmp(out, "        ", kStoredDateLength) == 0) return out;

  // This comes before the year default, since a "01" already in place would be taken for a typed
  // year.
  if (seen_c == 0) supply_century(out);
  if (seen_y == 0) std::memcpy(out + 2, "01", 2);
  if (seen_m == 0) std::memcpy(out + 4, "01", 2);
  if (seen_d == 0) std::memcpy(out + 6, "01", 2);
  // The two month positions hold letters of the name at this point. A name that is not recognised
  // leaves them blank, they become "00" below, and date_to_number rejects the date.
  if (seen_m >= 3) {
    int month = month_from_name(typed, first_m, seen_m < 3 ? seen_m : 3);
    std::memset(out + 4, ' ', 2);
    if (month > 0) long_to_text(month, out + 4, -2);
  }
  // A day typed as " 5" becomes "05", but "5 " becomes "50", which date_to_number then rejects.
  for (int i = 0; i < kStoredDateLength; ++i) {
    if (out[i] == ' ') out[i] = '0';
  }
  return out;
}

int day_of_year(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12) return -1;
  int leap_day = is_leap_year(year) ? 1 : 0;
  // The extra table entry 13 makes this subtraction work for December too: 365 - 334 = 31.
  int month_length = kDaysBeforeMonth[month + 1] - kDaysBeforeMonth[month];
  if (month == 2) month_length += leap_day;
  if (day < 1 || day > month_length) return -1;
  return kDaysBeforeMonth[month] + day + (month > 2 ? leap_day : 0);
}

// The sum is formed in 64 bits and narrowed at the end. For 2001 it is 730000 + 500 - 20 + 5 =
// 730485.
std::int32_t days_before_year(int year) {
  std::int64_t y = static_cast<std::int64_t>(year) - 1;
  return static_cast<std::int32_t>(365 * y + y / 4 - y / 100 + y / 400);
}

// Finds the first month whose last day reaches the given day. In a leap year day 60 gives 29
// February, and day 61 gives 1 March because the adjustment is taken off again after February.
int month_and_day(int year, int day_in_year, int* month, int* day) {
  int adjustment = (is_leap_year(year) && day_in_year > 59) ? 1 : 0;
  for (int i = 2; i <= 13; ++i) {
    if (kDaysBeforeMonth[i] + adjustment >= day_in_year) {
      *month = i - 1;
      *day = day_in_year - kDaysBeforeMonth[i - 1] - (*month > 2 ? adjustment : 0);
      return 0;
    }
  }
  *month = 0;
  *day = 0;
  return -1;
}

int date_to_number(const char* stored_date, double* out) {
  std::int32_t year = text_to_long(stored_date, 4);
  // Text without digits also reads as 0, so the eight characters are compared to tell a blank date
  // from year "0000".
  if (year == 0 && std::memcmp(stored_date, "        ", kStoredDateLength) == 0) {
    *out = kBlankDateNumber;
    return -2;
  }
  std::int32_t month = text_to_long(stored_date + 4, 2);
  std::int32_t day = text_to_long(stored_date + 6, 2);
  int day_in_year = day_of_year(year, month, day);
  if (day_in_year < 1) return -1;
  *out = static_cast<double>(days_before_year(year)) + day_in_year + kDayNumberBeforeYearOne;
  return 0;
}

void date_from_number(char* out, double date_number) {
  if (date_number == kBlankDateNumber) {
    std::memcpy(out, "        ", kStoredDateLength + 1);
    return;
  }
  double whole_days = std::trunc(date_number) - kDayNumberBeforeYearOne;
  // Before 1 January of year 1, or too far on to hold in the day arithmetic: not writable.
  if (!(whole_days >= 1 && whole_days <= kDaysWritable)) {
    // A NaN also ends here, because the range test is written as a negation. No terminator is
    // added.
    std::memset(out, '*', kStoredDateLength);
    return;
  }
  auto days = static_cast<std::int32_t>(whole_days);
  // Dividing by the mean year length can miss by one year, which the two steps below correct. Day
  // 1461, 31 December of year 4, is first placed in year 5 as day 0 and goes back to year 4, day
  // 366.
  int year = static_cast<int>(days / 365.2425) + 1;
  int day_in_year = days - days_before_year(year);
  if (day_in_year <= 0) {
    --year;
    day_in_year = days - days_before_year(year);
  }
  // The estimate can also fall short: 1 January 1904 first comes out as day 366 of 1903, which has
  // 365 days, and moves on to day 1 of 1904.
  int year_length = is_leap_year(year) ? 366 : 365;
  if (day_in_year > year_length) {
    ++year;
    day_in_year -= year_length;
  }
  int month = 0, day = 0;
  if (month_and_day(year, day_in_year, &month, &day) < 0) report_error(950, {"C3DT_DBF"});
  // A year above 9999 does not fit and is written as four asterisks, with month and day still in
  // digits.
  long_to_text(year, out, -4);
  long_to_text(month, out + 4, -2);
  long_to_text(day, out + 6, -2);
}

}  // namespace cb
