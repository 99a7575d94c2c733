// A plain integer field read straight from its bytes has the value the general reading gives,
// and every field of another shape is left to it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "clubbook/core/report_plain_numbers.h"
#include "clubbook/store/store.h"

namespace cb::test {
namespace {

// Checks whether plain_integer takes the field as expected, and that integer_of equals the general
// reading whether it does or not. The span points into the string, which outlives it here.
void expect_plain_integer(const std::string& field, bool plain) {
  FieldSpan span{field.data(), static_cast<int>(field.size()), 'N'};
  // No case has this value, so a reading that returned true without setting it would fail the
  // comparison below.
  long value = -12345;
  bool taken = plain_integer(span, &value);
  EXPECT_EQ(taken, plain) << testing::PrintToString(field);
  EXPECT_EQ(integer_of(span), span_integer(span)) << testing::PrintToString(field);
  if (taken) {
    EXPECT_EQ(value, span_integer(span)) << testing::PrintToString(field);
  }
}

TEST(PlainInteger, IsTheGeneralReadingOfPlainIntegerFields) {
  struct Case {
    std::string field;
    bool plain;
  };
  // The limit of 9 counts bytes, blanks and minus included, so -999999999 with its 10 bytes is
  // declined. "  -7" passes two blanks and the minus, then reads 7 and gives -7, while "-" ends
  // before any digit and is declined. The strings with a NUL are given a length so that the NUL
  // belongs to the field, and the literals are split there because "\00" would read as a single
  // escape.
  const std::vector<Case> cases = {
      {"1", true},
      {"   7", true},
      {"  -7", true},
      {"-0", true},
      {"0000", true},
      {" 140", true},
      {"999999999", true},
      {"-999999999", false},  // wider than 9
      {"2147483648", false},
      {"99999999999", false},
      {"    ", false},
      {"", false},
      {"-", false},
      {" - ", false},
      {"1 ", false},
      {" 1 0", false},
      {"1.0", false},
      {"+5", false},
      {"--5", false},
      {"\t5", false},
      {"\n 5", false},
      {"x1", false},
      {"1x", false},
      {std::string("1\0"
                   "0",
                   3),
       false},
      {std::string("\0"
                   "10",
                   3),
       false},
      {std::string("10\0", 3), false},
  };
  for (const Case& c : cases) expect_plain_integer(c.field, c.plain);
  // An empty span is declined without touching value, and the general reading gives 0 for it.
  FieldSpan none{};
  long value = 3;
  EXPECT_FALSE(plain_integer(none, &value));
  EXPECT_EQ(integer_of(none), 0);
}

TEST(PlainInteger, RandomFieldsReadAsTheGeneralReadingReadsThem) {
  // The fixed seed makes the same fields in every run, so a failure can be repeated.
  std::mt19937 random(17);
  // Digits and blanks appear more than once so that they are drawn more often, which makes plain
  // fields likelier.
  const char alphabet[] = {'0', '1', '5', '9', '9', '3', ' ', ' ', '-', '+', '.', '\t', '\0'};
  int taken = 0;
  for (int n = 0; n < 100000; ++n) {
    // Widths run from 1 to 12, on both sides of the 9-byte limit.
    std::string field(1 + random() % 12, ' ');
    for (char& c : field) c = alphabet[random() % sizeof alphabet];
    FieldSpan span{field.data(), static_cast<int>(field.size()), 'N'};
    long value = 0;
    bool plain = plain_integer(span, &value);
    taken += plain ? 1 : 0;
    if (plain) {
      EXPECT_EQ(value, span_integer(span)) << testing::PrintToString(field);
    }
    EXPECT_EQ(integer_of(span), span_integer(span)) << testing::PrintToString(field);
  }
  // Without this check the sweep would also pass if plain_integer declined every field, since
  // integer_of would then just return the general reading.
  EXPECT_GT(taken, 1000);  // the sweep reaches the plain reading
}

}  // namespace
}  // namespace cb::test
