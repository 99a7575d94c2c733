// A plain integer field read straight from its bytes has the value the general reading gives,
// and every field of another shape is left to it; a number kept for a field's bytes is the
// general reading of those bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clubbook/report/report_number_memo.h"
#include "clubbook/report/report_plain_numbers.h"
#include "clubbook/testing/report_test_support.h"
#include "clubbook/store/store.h"

namespace cb::test {
namespace {

void expect_plain_integer(const std::string& field, bool plain) {
  FieldSpan span{field.data(), static_cast<int>(field.size()), 'N'};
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
  FieldSpan none{};
  long value = 3;
  EXPECT_FALSE(plain_integer(none, &value));
  EXPECT_EQ(integer_of(none), 0);
}

TEST(PlainInteger, RandomFieldsReadAsTheGeneralReadingReadsThem) {
  std::mt19937 random(17);
  const char alphabet[] = {'0', '1', '5', '9', '9', '3', ' ', ' ', '-', '+', '.', '\t', '\0'};
  int taken = 0;
  for (int n = 0; n < 100000; ++n) {
    std::string field = random_field(random, {alphabet, sizeof alphabet}, 12);
    FieldSpan span{field.data(), static_cast<int>(field.size()), 'N'};
    long value = 0;
    bool plain = plain_integer(span, &value);
    taken += plain ? 1 : 0;
    if (plain) {
      EXPECT_EQ(value, span_integer(span)) << testing::PrintToString(field);
    }
    EXPECT_EQ(integer_of(span), span_integer(span)) << testing::PrintToString(field);
  }
  EXPECT_GT(taken, 1000);  // the sweep reaches the plain reading
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The same double as the general reading, the sign of a zero included.
void expect_memo_reading(NumberMemo& memo, const std::string& field, char type = 'N') {
  FieldSpan span{field.data(), static_cast<int>(field.size()), type};
  double kept = memo.number(span);
  double general = span_number(span);
  EXPECT_EQ(std::memcmp(&kept, &general, sizeof kept), 0)
      << testing::PrintToString(field) << ": " << kept << " and " << general;
}

TEST(NumberMemo, GivesTheGeneralReadingOfEachFieldSeenAgainOrNot) {
  // each field twice over, in an order that puts fields of the same bytes in other widths
  // (and a date's bytes) after one another
  const std::vector<std::string> fields = {
      "1.0",
      "1.0",
      "1.0 ",
      " 1.0",
      "0.5",
      "0.0",
      "-0.0",
      "-0",
      "0",
      " 140",
      "140",
      "140 ",
      "  -7",
      "abc",
      "",
      "   ",
      "1e3",
      "+5",
      "\t5",
      "12345678",
      "123456789",
      std::string("1\0"
                  "0",
                  3),
      std::string("1\0\0", 3),
      std::string("1", 1),
      "12",
      "19910523",
      "9999999",
      "0.000001",
      " .5",
      "5.",
  };
  NumberMemo memo;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& field : fields) expect_memo_reading(memo, field);
  }
  expect_memo_reading(memo, "19910523", 'D');  // after the same bytes as a number
  expect_memo_reading(memo, "19910523", 'D');
  expect_memo_reading(memo, "19910523");
  FieldSpan none{};
  EXPECT_EQ(memo.number(none), 0);
}

TEST(NumberMemo, RandomFieldsReadAsTheGeneralReadingReadsThem) {
  // more fields than the memo keeps, so that fields push each other out
  std::mt19937 random(18);
  const char alphabet[] = {'0', '1', '5', '9', '3', ' ', ' ', '.', '-', '+', 'e', '\0'};
  std::vector<std::string> seen;
  NumberMemo memo;
  for (int n = 0; n < 100000; ++n) {
    std::string field;
    if (!seen.empty() && random() % 2 == 0) {
      field = seen[random() % seen.size()];
    } else {
      field = random_field(random, {alphabet, sizeof alphabet}, 10);
      if (seen.size() < 3000) seen.push_back(field);
    }
    expect_memo_reading(memo, field);
  }
}

}  // namespace
}  // namespace cb::test
