// A plain numeric field read straight from its bytes has the value the general reading gives,
// and every field of another shape is left to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clubbook/report/report_tally.h"
#include "clubbook/testing/report_test_support.h"
#include "clubbook/store/store.h"

namespace cb::test {
namespace {

// Both readings of a field: the value, or the general one when the plain reading declines.
void expect_plain_reading(const std::string& field, bool plain, char type = 'N') {
  FieldSpan span{field.data(), static_cast<int>(field.size()), type};
  double value = -12345.678;
  bool taken = plain_number(span, &value);
  EXPECT_EQ(taken, plain) << testing::PrintToString(field);
  if (!taken) return;
  double general = span_number(span);
  // the same double, the sign of a zero included
  EXPECT_EQ(std::memcmp(&value, &general, sizeof value), 0)
      << testing::PrintToString(field) << ": " << value << " and " << general;
}

TEST(PlainNumber, IsTheGeneralReadingOfPlainNumericFields) {
  struct Case {
    std::string field;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"1.0", true},
      {"0.0", true},
      {"0.5", true},
      {" 140", true},
      {"  -7", true},
      {"-0", true},
      {"-0.0", true},
      {"  .5", true},
      {"12.", true},
      {"2.0", true},
      {"1", true},
      {"999999999999999", true},
      {"0.000000000000001", false},  // wider than 15
      {"123456789012345", true},
      {"9007199254740993", false},
      {"0.1", true},
      {"3.3", true},
      {"  0.7", true},
      {"  -.3", true},
      {"   ", false},
      {"", false},
      {" - ", false},
      {".", false},
      {"1.0 ", false},
      {" 1 0", false},
      {"1.2.3", false},
      {"1e3", false},
      {"+5", false},
      {"--5", false},
      {"\t5", false},
      {"x", false},
      {std::string("1\0"
                   "0",
                   3),
       false},
      {std::string("\0"
                   "10",
                   3),
       false},
  };
  for (const Case& c : cases) expect_plain_reading(c.field, c.plain);
  // past the characters the general reading reads
  expect_plain_reading(std::string(50, ' ') + "5", false);
  expect_plain_reading("19910523", false, 'D');
  EXPECT_FALSE(plain_number(FieldSpan{}, nullptr));
}

TEST(PlainNumber, RandomFieldsReadAsTheGeneralReadingReadsThem) {
  std::mt19937 random(16);
  const char alphabet[] = {'0', '1', '5', '9', '9', '3', ' ', ' ', '.', '-', '+', 'e', '\0'};
  int taken = 0;
  for (int n = 0; n < 100000; ++n) {
    std::string field = random_field(random, {alphabet, sizeof alphabet}, 17);
    FieldSpan span{field.data(), static_cast<int>(field.size()), 'N'};
    double value = 0;
    if (!plain_number(span, &value)) continue;
    ++taken;
    double general = span_number(span);
    EXPECT_EQ(std::memcmp(&value, &general, sizeof value), 0)
        << testing::PrintToString(field) << ": " << value << " and " << general;
  }
  EXPECT_GT(taken, 1000);  // the sweep reaches the plain reading
}

}  // namespace
}  // namespace cb::test
