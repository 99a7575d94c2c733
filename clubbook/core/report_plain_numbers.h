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

inline long integer_of(FieldSpan span) {
  long value;
  return plain_integer(span, &value) ? value : span_integer(span);
}

}  // namespace cb
