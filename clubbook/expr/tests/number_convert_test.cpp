/*
 * Tests the conversions between numbers and fixed-width text, and the trimming of blanks. Tables
 * of cases fix the edge behaviour: padding, stars on overflow, caps on width and decimals, and
 * where reading stops. The later tests take the C library as the reference and compare results
 * over chosen and random values, with the known differences left out of the input or handled
 * apart.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/convert.h"

namespace cb {
namespace {

// Fills the buffer with question marks first, so that a byte written past the width shows. The
// width's magnitude must stay below 40 to leave room for that check.
std::string long_text(std::int32_t value, int width) {
  char out[40];
  std::memset(out, '?', sizeof out);
  long_to_text(value, out, width);
  EXPECT_EQ(out[width < 0 ? -width : width], '?') << "wrote past the width";
  return std::string(out, static_cast<std::size_t>(width < 0 ? -width : width));
}

struct LongCase {
  std::int32_t value;
  int width;
  const char* text;
};

// A positive width pads with blanks and a negative one with zeros. Zero filling has no place for a
// sign, so -5 at -3 gives stars although it would fit. Width 0 writes nothing.
TEST(LongToText, WritesExactlyTheWidthWithPaddingSignAndStars) {
  const LongCase cases[] = {
      {5, 3, "  5"},
      {0, 3, "  0"},
      {-5, 3, " -5"},
      {-5, 2, "-5"},
      {-5, 1, "*"},
      {-123, 3, "***"},
      {1234, 3, "***"},
      {5, -3, "005"},
      {-5, -3, "***"},
      {1991, -4, "1991"},
      {0, 0, ""},
      {12345, 0, ""},
      {10000, -4, "****"},
      {-2147483647 - 1, 12, " -2147483648"},
      {-1, -9, "*********"},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(long_text(c.value, c.width), c.text) << c.value << " at width " << c.width;
  }
}

struct DoubleCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

// Decimals are first limited to the width less one, so 0.25 in 3 with 5 decimals is tried with 2.
// The leading zero is dropped when that makes the text fit, giving ".25", while "-.25" is still
// too long and becomes stars. Rounding comes before the fit is judged: 99.996 rounds to 100.00,
// six characters for a width of 5. A negative width counts by its magnitude.
TEST(DoubleToText, RoundsHalfToEvenAlignsAndOverflowsToStars) {
  const DoubleCase cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {-3.14159, 8, 2, "   -3.14"},
      {123.456, 6, 2, "123.46"},
      {-123.456, 6, 2, "******"},
      {0.05, 6, 2, "  0.05"},
      {0, 6, 2, "  0.00"},
      {-0.004, 6, 2, " -0.00"},
      {0.5, 3, 1, "0.5"},
      {-0.5, 3, 1, "-.5"},
      {2.5, 3, 0, "  2"},
      {3.5, 3, 0, "  4"},
      {0.125, 5, 2, " 0.12"},
      {1234, 3, 0, "***"},
      {0.25, 3, 5, ".25"},
      {1.25, 3, 5, "***"},
      {-0.25, 3, 5, "***"},
      {7, -4, 0, "   7"},
      {0.996, 6, 2, "  1.00"},
      {99.996, 5, 2, "*****"},
      {1e300, 10, 0, "**********"},
      {-7, 2, 0, "-7"},
      {-7, 1, 0, "*"},
  };
  for (const DoubleCase& c : cases) {
    // Making the expected text a std::string lets the macro compare characters; two char pointers
    // would be compared as addresses.
    EXPECT_EQ(double_to_text(c.value, c.width, c.decimals), std::string(c.text))
        << c.value << " at width " << c.width << " with " << c.decimals << " decimals";
  }
}

// With 15 decimals 1.5 takes 17 characters, which leaves 13 blanks in a width of 30.
TEST(DoubleToText, CapsDecimalsAtFifteenAndWidthAt128) {
  EXPECT_EQ(double_to_text(1.5, 30, 20), std::string("             1.500000000000000"));
  std::string wide = double_to_text(1, 500, 0);
  EXPECT_EQ(wide.size(), 128u);
  EXPECT_EQ(wide.back(), '1');
  EXPECT_EQ(double_to_text(5, 0, 2), std::string(""));
  // The smallest int has no positive counterpart in an int, so the cap must also hold for a width
  // that cannot simply be negated. All three widths give 124 blanks and the four characters of
  // -2.5.
  for (int width : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -129}) {
    std::string capped = double_to_text(-2.5, width, 1);
    EXPECT_EQ(capped, std::string(124, ' ') + "-2.5") << width;
  }
}

TEST(DoubleToText, NotANumberAndInfinityShowStars) {
  EXPECT_EQ(double_to_text(std::numeric_limits<double>::infinity(), 4, 0), std::string("****"));
  EXPECT_EQ(double_to_text(std::numeric_limits<double>::quiet_NaN(), 4, 1), std::string("****"));
}

struct ParseCase {
  const char* text;
  int count;
  double value;
};

// Reading takes the longest leading part that forms a number and gives 0 if there is none. An
// exponent without digits is left out, so "1.5e+" is 1.5. Hexadecimal and "inf" are not read:
// "0x10" stops after its 0. The row with the NUL is split into two literals because "\05" would be
// a single octal escape.
TEST(TextToNumber, ReadsTheLeadingNumberOfTheFirstCountCharacters) {
  const ParseCase cases[] = {
      {"   ", 3, 0},
      {"  -12.50", 8, -12.5},
      {"+7", 2, 7},
      {"12345", 3, 123},
      {"1.5e2x", 6, 150},
      {"1.5e", 4, 1.5},
      {"1.5e+", 5, 1.5},
      {"abc", 3, 0},
      {".5", 2, 0.5},
      {"-", 1, 0},
      {"3", 0, 0},
      {"1e999", 5, HUGE_VAL},
      {"4\0"
       "5",
       3, 4},
      {"0x10", 4, 0},
      {"inf", 3, 0},
      {"1e-999", 6, 0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(text_to_double(c.text, c.count), c.value) << c.text;
  }
}

TEST(TextToNumber, DoubleReadsAtMost49Characters) {
  std::string long_number(49, '1');
  long_number += "99";
  // Were the last two digits read as well, the left value would be about a hundred times the right
  // one.
  EXPECT_EQ(text_to_double(long_number.c_str(), 51), text_to_double(long_number.c_str(), 49));
}

// Reading stops at the first character that is not a digit, so 12.9 gives 12 without rounding, and
// values beyond 32 bits stick at the nearest limit.
TEST(TextToNumber, LongReadsSignDigitsAndSaturates) {
  EXPECT_EQ(text_to_long("  1991", 6), 1991);
  EXPECT_EQ(text_to_long("0523", 2), 5);
  EXPECT_EQ(text_to_long("  ", 2), 0);
  EXPECT_EQ(text_to_long("-42x", 4), -42);
  EXPECT_EQ(text_to_long("12.9", 4), 12);
  EXPECT_EQ(text_to_long("99999999999", 11), 2147483647);
  EXPECT_EQ(text_to_long("-99999999999", 12), -2147483647 - 1);
}

TEST(TrimText, CutsTrailingBlanksInPlace) {
  char with_terminator[8] = "ab c  ";
  trim_text(with_terminator, 8);
  EXPECT_STREQ(with_terminator, "ab c");

  char full[5] = {'x', 'y', ' ', ' ', 'z'};
  trim_text(full, 5);  // no terminator within the size: the last byte becomes one
  EXPECT_STREQ(full, "xy");

  char blanks[4] = {' ', ' ', ' ', ' '};
  trim_text(blanks, 4);
  // Every blank becomes a NUL, not just the first one, which is why all four bytes are compared.
  EXPECT_EQ(std::string(blanks, 4), std::string(4, '\0'));

  char untouched[3] = {'a', ' ', ' '};
  // A size of 0 must leave the buffer alone, since there is no last byte to turn into a
  // terminator.
  trim_text(untouched, 0);
  EXPECT_EQ(std::string(untouched, 3), "a  ");
}

// The conversions read short decimal values without the C library; what they give must be what
// the C library gives, on true halves, on values just beside a half and on long expansions.
const double kLibraryCheckedValues[] = {0,
                                        0.5,
                                        1.5,
                                        2.5,
                                        0.125,
                                        0.375,
                                        0.15,
                                        0.35,
                                        2.675,
                                        1.005,
                                        99.995,
                                        1234.5,
                                        -1234.5,
                                        -0.25,
                                        0.1,
                                        1.0 / 3,
                                        5e-324,
                                        123456789012.345,
                                        4503599627370495.5,
                                        9007199254740991,
                                        9007199254740992,
                                        1e17 + 8,
                                        std::nextafter(2.5, 3.0),
                                        std::nextafter(2.5, 2.0)};

// Values such as 2.675 are stored slightly below the written decimal, so two decimals give 2.67;
// rounding the written digits instead would give 2.68.
TEST(DoubleToText, DigitsAreThoseOfTheCLibrary) {
  // Wide enough for the longest value here with 15 decimals and below the cap of 128, so neither
  // stars nor the cap come into play.
  constexpr int kWidth = 60;
  for (double value : kLibraryCheckedValues) {
    for (int decimals : {0, 1, 2, 3, 15}) {
      char library[kWidth + 1];
      std::snprintf(library, sizeof library, "%*.*f", kWidth, decimals, value);
      EXPECT_EQ(double_to_text(value, kWidth, decimals), std::string(library))
          << value << " with " << decimals << " decimals";
    }
  }
}

// Whole numbers with no decimals are written without the general reading; every width gets
// what the C library writes, or stars when that is wider: a table of edges and a sweep of
// random magnitudes of both signs up to and past 10^15.
TEST(DoubleToText, WholeNumbersAreThoseOfTheCLibraryInEveryWidth) {
  std::vector<double> values = {0,
                                1,
                                -1,
                                9,
                                -9,
                                10,
                                -10,
                                999,
                                -999,
                                1000,
                                -1000,
                                9999,
                                10000,
                                -99999,
                                123456789,
                                999999999999999,
                                -999999999999999,
                                1e15,
                                -1e15,
                                1e15 + 2,
                                9007199254740992,
                                1e300,
                                -1e300};
  std::mt19937_64 random(15);
  for (int n = 0; n < 3000; ++n) {
    // The inner remainder picks a limit from 2 to 2^52, which spreads the values over all lengths
    // instead of crowding them near the top. Anything below 2^52 converts to a double exactly.
    double magnitude = static_cast<double>(random() % (std::uint64_t{1} << (random() % 52 + 1)));
    // Every second value is negated, but not zero: the library writes a negative zero with its
    // sign, and double_to_text does not.
    values.push_back(n % 2 == 0 || magnitude == 0 ? magnitude : -magnitude);  // -0.0 below
  }
  for (double value : values) {
    for (int width = 1; width <= 20; ++width) {
      // Room for 1e300, which takes 301 digits and a sign.
      char library[400];
      std::snprintf(library, sizeof library, "%*.0f", width, value);
      // The library widens its output when a number does not fit, so a text longer than the width
      // is where stars are expected.
      std::string expected = std::strlen(library) > static_cast<std::size_t>(width)
                                 ? std::string(static_cast<std::size_t>(width), '*')
                                 : std::string(library);
      ASSERT_EQ(double_to_text(value, width, 0), expected) << value << " in " << width;
      ASSERT_EQ(double_to_text(value, -width, 0), expected) << value << " in " << -width;
    }
  }
  EXPECT_STREQ(double_to_text(-0.0, 4, 0), "   0");
}

TEST(TextToNumber, ReadsAsTheCLibrary) {
  const char* const texts[] = {"2.675",
                               "0.1",
                               "  -0.35",
                               "123456789012345",
                               "1234567890123456",
                               "99.995",
                               ".000000000000001",
                               "4503599627370495.5",
                               "0.30000000000000004",
                               "7.",
                               "12.5e1"};
  for (const char* text : texts) {
    // Compared for exact equality, so a reading that is off in the last bit fails.
    EXPECT_EQ(text_to_double(text, static_cast<int>(std::strlen(text))), std::strtod(text, nullptr))
        << text;
  }
}

// Both readings of record bytes, in place, against the C library over random texts of the
// characters numbers are stored with (blanks, signs, digits, points, exponents, NULs and a
// stray letter), each read over every count from 0 past its end: text_to_long is strtoll kept
// to 32 bits, text_to_double is strtod, both of the first count (at most 127 or 49) characters
// up to a NUL.
TEST(TextToNumber, ReadsRandomFieldTextsAsTheCLibrary) {
  std::mt19937 random(16);
  const char alphabet[] = " \t0123456789+-.eEk";  // no x: strtod would read hexadecimal
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    int length = static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) {
      // About one character in 25 is a NUL. The size less one keeps the alphabet's own terminator
      // out of the draw.
      text += random() % 25 == 0 ? '\0' : alphabet[random() % (sizeof alphabet - 1)];
    }
    // The last count reaches one past the text, onto the string's terminating NUL, which may still
    // be read.
    for (int count = 0; count <= length + 1; ++count) {
      // The cut copy limits the library to the same characters, and c_str() makes it stop at an
      // embedded NUL as the conversions do.
      std::string first = text.substr(0, static_cast<std::size_t>(count));
      long long library = std::strtoll(first.c_str(), nullptr, 10);
      // At most 13 digits fit easily in a long long, so the limiting to 32 bits happens here and
      // matches the saturation of text_to_long.
      library = std::clamp<long long>(library, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
      ASSERT_EQ(text_to_long(text.c_str(), count), library) << testing::PrintToString(first);
      double number = std::strtod(first.c_str(), nullptr);
      ASSERT_EQ(text_to_double(text.c_str(), count), number) << testing::PrintToString(first);
    }
  }
  // A null pointer reads as 0 even with a count above 0.
  EXPECT_EQ(text_to_long(nullptr, 5), 0);
}

}  // namespace
}  // namespace cb
