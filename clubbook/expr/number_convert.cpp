// Numbers to fixed-width text and back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "clubbook/expr/conversion_buffer.h"
#include "clubbook/expr/convert.h"

namespace cb {

namespace {

constexpr int kDoubleTextMax = 49;
constexpr int kLongTextMax = 127;
constexpr int kDoubleWidthMax = 128;
constexpr int kDecimalsMax = 15;

bool is_leading_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Copies at most max characters up to a terminator; returns the count copied.
int copy_terminated(const char* text, int count, int max, char* out) {
  int n = 0;
  if (text != nullptr) {
    int limit = count < max ? count : max;
    while (n < limit && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = '\0';
  return n;
}

// Length of the leading digit run from position i.
int digit_run(const char* s, int i) {
  int start = i;
  while (is_digit(s[i])) ++i;
  return i - start;
}

void fill(char* out, int n, char c) {
  std::memset(out, c, static_cast<std::size_t>(n));
}

constexpr double kPowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr int kShortDecimalDigits = 15;  // any 15 digits make an integer below 2^53
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

// What "%.*f" writes for a magnitude whose decimal expansion ends at most one place past the
// decimals, found without the C library: the magnitude times 10^(decimals + 1) is then an exact
// integer (the fused multiply-add shows it with no rounding), and its last digit decides the
// rounding, a true half going to even. False for any other magnitude.
bool short_fixed_digits(double magnitude, int decimals, char* out) {
  double scale = kPowersOfTen[decimals + 1];
  double scaled = magnitude * scale;
  if (!(scaled < kExactIntegerLimit)) return false;
  double whole = std::floor(scaled);
  if (std::fma(magnitude, scale, -whole) != 0) return false;
  auto units = static_cast<std::uint64_t>(whole);
  std::uint64_t kept = units / 10;
  std::uint64_t last = units % 10;
  if (last > 5 || (last == 5 && kept % 2 == 1)) ++kept;
  char reversed[24];
  int count = 0;
  for (; kept != 0 || count <= decimals; kept /= 10) {
    reversed[count++] = static_cast<char>('0' + kept % 10);
  }
  int n = 0;
  for (int i = count - 1; i >= decimals; --i) out[n++] = reversed[i];
  if (decimals > 0) out[n++] = '.';
  for (int i = decimals - 1; i >= 0; --i) out[n++] = reversed[i];
  out[n] = '\0';
  return true;
}

// What the general reading writes with no decimals for a whole number below 10^15 in
// magnitude (the counts, grades and totals of every report line): the digits right-aligned, a
// minus just before them, stars when they do not fit. False for any other value.
constexpr double kWholeNumberLimit = 1e15;

bool whole_number_text(double value, int width, char* out) {
  if (!(value > -kWholeNumberLimit && value < kWholeNumberLimit)) return false;
  auto whole = static_cast<std::int64_t>(value);
  if (static_cast<double>(whole) != value) return false;
  bool negative = whole < 0;  // -0.0 is written as 0, as the general reading writes it
  auto magnitude = static_cast<std::uint64_t>(negative ? -whole : whole);
  char digits[16];
  int count = 0;
  do {
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (count + (negative ? 1 : 0) > width) {
    fill(out, width, '*');
    return true;
  }
  fill(out, width - count, ' ');
  std::memcpy(out + width - count, digits + sizeof digits - count, static_cast<std::size_t>(count));
  if (negative) out[width - count - 1] = '-';
  return true;
}

// The value of text that holds blanks, a sign and at most 15 digits with at most one point and
// no exponent before its end (the count, a terminator or another character), read in place:
// the digits as an integer and the power of ten are both exact, so the one division rounds the
// value correctly, as from_chars would. False for any other text, which the full reading takes.
bool short_decimal_value(const char* text, int count, double* out) {
  if (text == nullptr) return false;
  int limit = count < kDoubleTextMax ? count : kDoubleTextMax;
  int i = 0;
  while (i < limit && is_leading_blank(text[i])) ++i;
  bool negative = i < limit && text[i] == '-';
  if (i < limit && (text[i] == '-' || text[i] == '+')) ++i;
  std::uint64_t digits = 0;
  int digit_count = 0;
  int fraction_digits = -1;  // -1 before the point
  for (; i < limit; ++i) {
    char c = text[i];
    if (c == '.' && fraction_digits < 0) {
      fraction_digits = 0;
    } else if (is_digit(c)) {
      if (digit_count == kShortDecimalDigits) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++digit_count;
      if (fraction_digits >= 0) ++fraction_digits;
    } else if (c == 'e' || c == 'E') {
      return false;
    } else {
      break;
    }
  }
  if (digit_count == 0) return false;
  double value =
      static_cast<double>(digits) / kPowersOfTen[fraction_digits < 0 ? 0 : fraction_digits];
  *out = negative ? -value : value;
  return true;
}

}  // namespace

char* long_to_text(std::int32_t value, char* out, int width) {
  int n = width < 0 ? -width : width;
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (magnitude != 0) {
    fill(out, n, '*');
    return out;
  }
  if (width > 0) {
    for (int i = 0; i < n - 1 && out[i] == '0'; ++i) out[i] = ' ';
  }
  if (value < 0 && n > 0) {
    if (out[0] != ' ') {
      fill(out, n, '*');
      return out;
    }
    int first_digit = 0;
    while (out[first_digit] == ' ') ++first_digit;
    out[first_digit - 1] = '-';
  }
  return out;
}

const char* double_to_text(double value, int width, int decimals) {
  char* out = conversion_buffer();
  // Widths of either sign are capped before taking the magnitude, which INT_MIN lacks.
  int w = width < -kDoubleWidthMax || width > kDoubleWidthMax ? kDoubleWidthMax
                                                              : (width < 0 ? -width : width);
  fill(out, w, '0');
  out[w] = '\0';
  if (w == 0) return out;
  if (decimals <= 0 && whole_number_text(value, w, out)) return out;

  int d = 0;
  int integer_places = w;
  if (decimals > 0) {
    d = decimals < kDecimalsMax ? decimals : kDecimalsMax;
    if (d > w - 1) d = w - 1;
    out[w - d - 1] = '.';
    integer_places = w - d - 1;
  }

  bool negative = value < 0;
  double magnitude = std::fabs(value);
  // A magnitude this large can never fit the at most 128 places; it also bounds the digits.
  if (!(magnitude < 1e130)) {
    fill(out, w, '*');
    return out;
  }
  char digits[200];
  if (!short_fixed_digits(magnitude, d, digits)) {
    std::snprintf(digits, sizeof digits, "%.*f", d, magnitude);  // exact, half to even
  }
  int integer_digits = digit_run(digits, 0);
  int e = (integer_digits == 1 && digits[0] == '0') ? 0 : integer_digits;

  int sign_position =
      e > 0 ? integer_places - e - 1 : (integer_places == 1 ? 0 : integer_places - 2);
  if (e > integer_places || (negative && sign_position < 0)) {
    fill(out, w, '*');
    return out;
  }
  if (e > 0) {
    fill(out, integer_places - e, ' ');
    std::memcpy(out + integer_places - e, digits, static_cast<std::size_t>(e));
  } else if (integer_places > 0) {
    fill(out, integer_places - 1, ' ');
    out[integer_places - 1] = '0';
  }
  if (negative) out[sign_position] = '-';
  if (d > 0) std::memcpy(out + w - d, digits + integer_digits + 1, static_cast<std::size_t>(d));
  return out;
}

double text_to_double(const char* text, int count) {
  double short_value = 0;
  if (short_decimal_value(text, count, &short_value)) return short_value;
  char copy[kDoubleTextMax + 1];
  copy_terminated(text, count, kDoubleTextMax, copy);
  int i = 0;
  while (is_leading_blank(copy[i])) ++i;
  bool negative = copy[i] == '-';
  if (copy[i] == '-' || copy[i] == '+') ++i;
  int start = i;
  int mantissa_digits = digit_run(copy, i);
  i += mantissa_digits;
  if (copy[i] == '.') {
    int fraction_digits = digit_run(copy, i + 1);
    mantissa_digits += fraction_digits;
    i += 1 + fraction_digits;
  }
  if (mantissa_digits == 0) return 0;
  bool negative_exponent = false;
  if (copy[i] == 'e' || copy[i] == 'E') {
    int j = i + 1;
    negative_exponent = copy[j] == '-';
    if (copy[j] == '-' || copy[j] == '+') ++j;
    if (digit_run(copy, j) > 0) i = j + digit_run(copy, j);
  }
  double result = 0;
  auto [end, error] = std::from_chars(copy + start, copy + i, result);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    result = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -result : result;
}

// Read in place: a terminator is neither a blank, a sign nor a digit, so the reading ends at
// one as it ends at the count.
std::int32_t text_to_long(const char* text, int count) {
  if (text == nullptr) return 0;
  int limit = count < kLongTextMax ? count : kLongTextMax;
  int i = 0;
  while (i < limit && is_leading_blank(text[i])) ++i;
  bool negative = i < limit && text[i] == '-';
  if (i < limit && (text[i] == '-' || text[i] == '+')) ++i;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < limit && is_digit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;  // saturates like the C library does
  }
  std::int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max()) {
    result = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(result);
}

void trim_text(char* text, int size) {
  if (size <= 0) return;
  int end = 0;
  while (end < size && text[end] != '\0') ++end;
  if (end == size) {
    end = size - 1;
    text[end] = '\0';
  }
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) text[--end] = '\0';
}

}  // namespace cb
