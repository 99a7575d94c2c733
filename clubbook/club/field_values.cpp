/*
 * Converts field values between stored characters and exported text, choosing by the field's type
 * letter: N and F are numbers, D is a date, and the rest is text. Inward, stored_value turns an
 * empty value into blanks and passes others to one checker per type, which either fills *stored or
 * returns false with its reason in *problem. Outward, exported_value first asks blank_value
 * whether a number or date holds anything. A caller's FoldedLetters gathers its counts over as
 * many calls as it is passed to.
 */
#include "clubbook/club/field_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/formats/unaccented_letter.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/platform/platform.h"

namespace cb {

namespace {

constexpr const char* kIsoPicture = "CCYY-MM-DD";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks inside the value go as well as the padding: "- 5" becomes "-5".
std::string without_blanks(std::string_view stored) {
  std::string kept;
  for (char c : stored) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// Leading blanks stay, and a field of nothing but blanks gives an empty string.
std::string without_trailing_blanks(std::string_view stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return std::string(stored.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool stored_text(const FieldDescriptor& field, std::string_view value, std::string* stored,
                 std::string* problem, FoldedLetters* folded) {
  std::string bytes;
  if (!code_page_text(value, &bytes, problem, folded)) return false;
  // The width is checked after the conversion, because a letter of two UTF-8 bytes takes one byte
  // here. Letters folded on the way stay counted even when the value is then refused as too long.
  if (bytes.size() > static_cast<std::size_t>(field.width)) {
    *problem = "longer than " + std::to_string(field.width) + " characters";
    return false;
  }
  *stored = bytes + std::string(field.width - bytes.size(), ' ');
  return true;
}

// An optional sign, digits with at most one point among or after them; the digits after it.
bool number_shape(std::string_view value, int* decimals) {
  std::size_t at = value.size() > 0 && (value[0] == '-' || value[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  *decimals = 0;
  for (; at < value.size(); ++at) {
    if (is_digit(value[at])) {
      digits = true;
      if (point) ++*decimals;
    } else if (value[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone is no number. "5." passes with 0 decimals, ".5" with 1 and "-12.50"
  // with 2.
  return digits;
}

bool stored_number(const FieldDescriptor& field, std::string_view value, std::string* stored,
                   std::string* problem) {
  int decimals = 0;
  if (!number_shape(value, &decimals)) {
    *problem = "not a number: " + std::string(value);
    return false;
  }
  // Decimals are counted as written, so 1.50 is refused for a field with one decimal although its
  // last digit is a zero.
  if (decimals > field.decimals) {
    *problem = std::string(value) + " has more than " + std::to_string(field.decimals) +
               (field.decimals == 1 ? " decimal" : " decimals");
    return false;
  }
  std::string text(value);
  const char* written = double_to_text(text_to_double(text.c_str(), static_cast<int>(text.size())),
                                       field.width, field.decimals);
  // A star in the converted text marks a number too wide for the field; it is refused here so that
  // stars are not stored as a value.
  if (std::strchr(written, '*') != nullptr) {
    *problem =
        std::string(value) + " does not fit in " + std::to_string(field.width) + " characters";
    return false;
  }
  *stored = written;
  return true;
}

// The parts of a date written with slashes: digits, one or two for a day or a month, two or
// four for a year.
struct SlashedDate {
  int parts[3] = {0, 0, 0};
  int year_digits = 0;
};

bool read_part(std::string_view text, int* value, int* digits) {
  // Four digits at most keep the value within 9999, so the sum below cannot overflow.
  if (text.empty() || text.size() > 4) return false;
  *value = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    *value = *value * 10 + (c - '0');
  }
  *digits = static_cast<int>(text.size());
  return true;
}

// The stored CCYYMMDD of a date with slashes in the given order, "" when it is none.
std::string slashed_date(std::string_view value, DateOrder order, int this_year) {
  // Without a slash, first is npos and first + 1 wraps to 0; the second search then finds nothing
  // either, and the test below refuses the value.
  std::size_t first = value.find('/'), second = value.find('/', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos ||
      value.find('/', second + 1) != std::string_view::npos) {
    return "";
  }
  std::string_view texts[3] = {value.substr(0, first), value.substr(first + 1, second - first - 1),
                               value.substr(second + 1)};
  int values[3], digits[3];
  for (int i = 0; i < 3; ++i) {
    if (!read_part(texts[i], &values[i], &digits[i])) return "";
  }
  // Positions of the three parts in the given order. 04/02/27 day first has day 4 at 0, month 2 at
  // 1 and year 27 at 2; month first swaps the first two, and year first reads year 4, month 2, day
  // 27.
  const int year_at = order == DateOrder::kYearFirst ? 0 : 2;
  const int month_at = order == DateOrder::kMonthFirst ? 0 : 1;
  const int day_at = order == DateOrder::kDayFirst ? 0 : order == DateOrder::kMonthFirst ? 1 : 2;
  // A year of one or three digits is refused rather than guessed at.
  if (digits[year_at] != 2 && digits[year_at] != 4) return "";
  if (digits[month_at] > 2 || digits[day_at] > 2) return "";
  int year = values[year_at];
  if (digits[year_at] == 2) year = year_of_two_digits(year, this_year);
  // Runs after the century is settled, since whether 29 February exists depends on the full year.
  if (day_of_year(year, values[month_at], values[day_at]) < 0) return "";
  char stored[16];
  // Padding with zeros gives the fixed eight characters: 4/2/2027 day first becomes 20270204.
  std::snprintf(stored, sizeof stored, "%04d%02d%02d", year, values[month_at], values[day_at]);
  return stored;
}

std::string iso_date(std::string_view value) {
  // The exact shape is checked before the conversion, so a short form such as 2027-2-4 is refused
  // here.
  if (value.size() != 10 || value[4] != '-' || value[7] != '-') return "";
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i != 4 && i != 7 && !is_digit(value[i])) return "";
  }
  std::string date = date_from_text(value, kIsoPicture);
  double number = 0;
  // Ten characters of the right shape can still name month 13, so the date must also convert to a
  // number; the number itself is not used.
  return date_to_number(date.c_str(), &number) == 0 ? date : "";
}

const char* order_forms(DateOrder order) {
  switch (order) {
    case DateOrder::kDayFirst:
      return "DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD";
    case DateOrder::kMonthFirst:
      return "MM/DD/YY, MM/DD/YYYY or YYYY-MM-DD";
    case DateOrder::kYearFirst:
      return "YY/MM/DD, YYYY/MM/DD or YYYY-MM-DD";
  }
  return "";
}

// A date refused in one order that another order reads is most likely a file saved in another
// country's form: the message says which option reads it.
std::string other_order_hint(std::string_view value, DateOrder order, int this_year) {
  constexpr std::pair<DateOrder, const char*> kOrders[] = {{DateOrder::kDayFirst, "dmy"},
                                                           {DateOrder::kMonthFirst, "mdy"},
                                                           {DateOrder::kYearFirst, "ymd"}};
  // The first order in the table that reads the value is the one named. 25/12/26, refused month
  // first, would read both as dmy and as ymd, and the hint says dmy.
  for (auto [other, name] : kOrders) {
    if (other != order && !slashed_date(value, other, this_year).empty()) {
      return std::string(" (it is a date with --date-order ") + name + ")";
    }
  }
  return "";
}

bool stored_date(std::string_view value, const ValueReading& reading, std::string* stored,
                 std::string* problem) {
  // tm_year counts from 1900.
  int this_year = reading.this_year != 0 ? reading.this_year : platform_local_time().tm_year + 1900;
  // The form with dashes is tried first whatever the order set; it cannot be confused with the
  // slashed forms, which need two slashes.
  std::string date = iso_date(value);
  if (date.empty()) date = slashed_date(value, reading.date_order, this_year);
  if (date.empty()) {
    *problem = std::string("not a date (") + order_forms(reading.date_order) +
               "): " + std::string(value) + other_order_hint(value, reading.date_order, this_year);
    return false;
  }
  *stored = date;
  return true;
}

}  // namespace

// A number is blank when it has no digit, so a lone point or a row of stars counts as blank, while
// "0.00" does not.
bool blank_value(const FieldDescriptor& field, std::string_view stored) {
  if (field.type == 'N' || field.type == 'F') {
    for (char c : stored) {
      if (is_digit(c)) return false;
    }
    return true;
  }
  return stored.find_first_not_of(' ') == std::string_view::npos;
}

std::string exported_value(const FieldDescriptor& field, std::string_view stored) {
  if ((field.type == 'N' || field.type == 'F' || field.type == 'D') && blank_value(field, stored)) {
    return "";
  }
  if (field.type == 'N' || field.type == 'F') return without_blanks(stored);
  // A date field of any other length falls through to the text conversion at the end.
  if (field.type == 'D' && stored.size() == kStoredDateLength) {
    if (std::all_of(stored.begin(), stored.end(), is_digit)) {  // the picture's places, at once
      std::string iso(stored.substr(0, 4));
      return iso.append(1, '-').append(stored.substr(4, 2)).append(1, '-').append(stored.substr(6));
    }
    // Eight characters that are not all digits are left to date_format instead of being cut up by
    // position.
    std::string date(stored);
    return date_format(date.c_str(), kIsoPicture);
  }
  return cp437_to_utf8(without_trailing_blanks(stored));
}

void FoldedLetters::add(char32_t letter, char32_t written) {
  // Counts every occurrence, while kinds grows once for each letter: two Ł give a count of 2 and
  // one pair.
  ++count;
  std::string from, to;
  append_utf8(from, letter);
  append_utf8(to, written);
  auto same = [&](const auto& kind) { return kind.first == from; };
  if (std::find_if(kinds.begin(), kinds.end(), same) == kinds.end()) kinds.emplace_back(from, to);
}

bool code_page_text(std::string_view text, std::string* bytes, std::string* problem,
                    FoldedLetters* folded) {
  bytes->clear();
  // The loop has no step of its own: next_utf8 moves at past the character, and start keeps where
  // it began for the message on failure.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t start = at;
    long code_point = next_utf8(text, &at);
    int byte = code_point < 0 ? -1 : unicode_to_cp437(static_cast<char32_t>(code_point));
    // Malformed UTF-8 (a negative code point) is not folded; it goes straight to the refusal
    // below.
    if (byte < 0 && code_point >= 0) {
      char32_t letter = unaccented_letter(static_cast<char32_t>(code_point));
      // 0 means there is no plain letter to fall back on; byte stays negative and the text is
      // refused.
      if (letter != 0) {
        byte = unicode_to_cp437(letter);
        if (folded != nullptr) folded->add(static_cast<char32_t>(code_point), letter);
      }
    }
    if (byte < 0) {  // the conversion's own words for what is wrong
      std::string ignored;
      utf8_to_cp437(text.substr(start, at - start), &ignored, problem);
      return false;
    }
    *bytes += static_cast<char>(byte);
  }
  return true;
}

bool stored_value(const FieldDescriptor& field, std::string_view value, std::string* stored,
                  std::string* problem, const ValueReading& reading) {
  // Handled before the types are told apart, because the number and date checkers would refuse an
  // empty value, and a blank field is valid for every type.
  if (value.empty()) {
    *stored = std::string(field.width, ' ');
    return true;
  }
  if (field.type == 'N' || field.type == 'F') return stored_number(field, value, stored, problem);
  if (field.type == 'D') return stored_date(value, reading, stored, problem);
  return stored_text(field, value, stored, problem, reading.folded);
}

}  // namespace cb
