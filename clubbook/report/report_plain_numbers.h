// Numeric fields read straight from the record bytes when they hold the plain form a program
// writes: leading blanks, a minus, digits (and for a number at most one point) to the end of
// the field. Each gives exactly what the store's general reading gives; any other field is
// declined and left to that reading.
#pragma once

#include <cstdint>

#include "clubbook/store/store.h"

namespace cb {

namespace plain_detail {

constexpr int kIntegerDigits = 9;  // any 9 digits are below 2^31: no saturation to mimic
constexpr int kNumberDigits = 15;  // any 15 digits make an integer below 2^53
constexpr double kPowersOfTen[kNumberDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') <= 9;
}

}  // namespace plain_detail

// span_integer of a field whose bytes are blanks, a minus and 1 to 9 digits to its end.
inline bool plain_integer(FieldSpan span, long* out) {
  const char* s = span.at;
  int end = span.width;
  if (s == nullptr || end > plain_detail::kIntegerDigits) return false;
  int i = 0;
  while (i < end && s[i] == ' ') ++i;
  bool negative = i < end && s[i] == '-';
  if (negative) ++i;
  if (i == end) return false;
  long value = 0;
  for (; i < end; ++i) {
    if (!plain_detail::is_digit(s[i])) return false;
    value = value * 10 + (s[i] - '0');
  }
  *out = negative ? -value : value;
  return true;
}

// span_number of a numeric field whose bytes are blanks, a minus, at most 15 digits with at
// most one point among them and nothing after. The digits as an integer and the power of ten
// are both exact, so the one division rounds the value as the general reading does.
inline bool plain_number(FieldSpan span, double* out) {
  const char* s = span.at;
  int end = span.width;
  if (s == nullptr || span.type == 'D' || end > plain_detail::kNumberDigits) return false;
  int i = 0;
  while (i < end && s[i] == ' ') ++i;
  bool negative = i < end && s[i] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int digit_count = 0;
  int point = -1;
  for (; i < end; ++i) {
    if (plain_detail::is_digit(s[i])) {
      digits = digits * 10 + static_cast<std::uint64_t>(s[i] - '0');
      ++digit_count;
    } else if (s[i] == '.' && point < 0) {
      point = i;
    } else {
      return false;
    }
  }
  if (digit_count == 0) return false;
  double value = static_cast<double>(digits);
  if (point >= 0) value /= plain_detail::kPowersOfTen[end - point - 1];
  *out = negative ? -value : value;
  return true;
}

inline long integer_of(FieldSpan span) {
  long value;
  return plain_integer(span, &value) ? value : span_integer(span);
}

}  // namespace cb
