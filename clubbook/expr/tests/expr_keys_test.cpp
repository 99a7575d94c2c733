/*
 * Checks that expr_sort_key yields bytes whose plain character order is the order of the values,
 * for computed numbers, numeric fields and dates.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/expr_fixture.h"

namespace cb::testing {
namespace {

TEST_F(ExprTest, NumberKeysAreSeventeenCharactersInValueOrder) {
  const double values[] = {-1e13, -1000, -12.5, -5, -0.5, 0, 0.5, 3, 12.125, 1000, 99999999999999};
  std::vector<std::string> keys;
  for (double v : values) {
    Evaluated k = key("VAL('" + std::to_string(v) + "')");
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(k.type, 'n');
    ASSERT_EQ(k.bytes.size(), 17u);
    keys.push_back(k.bytes);
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    EXPECT_LT(keys[i - 1], keys[i]) << values[i - 1] << " against " << values[i];
  }
  EXPECT_EQ(key("3").bytes, "00000000000003.00");
  EXPECT_EQ(key("12.125").bytes, "00000000000012.12");
  // In a negative key each digit character c becomes 92 - c, so '0' turns into ',' and '5' into an
  // apostrophe. Larger magnitudes therefore sort lower, and all of them fall below the digits of
  // positive keys.
  EXPECT_EQ(key("-5").bytes, ",,,,,,,,,,,,,'.,,");
  // With its two decimals this number needs 19 characters, so the 17 are filled with stars.
  EXPECT_EQ(key("1000000000000000 * 1").bytes, std::string(17, '*'));
}

// Field keys keep the field's width of 4 and follow the same digit rule.
TEST_F(ExprTest, NumericFieldKeysSortNegativesBelowPositives) {
  std::vector<std::string> keys;
  for (const char* text : {" -12", "  -5", "   0", "   3", "  12"}) {
    tables_.set(games_, "PLAYER", text);
    Evaluated k = key("PLAYER");
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(k.type, 'n');
    EXPECT_EQ(k.bytes.size(), 4u);
    keys.push_back(k.bytes);
  }
  EXPECT_EQ(keys[3], "0003");
  EXPECT_EQ(keys[1], ",,,'");
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]);
}

TEST_F(ExprTest, DateKeysAreStoredDates) {
  Evaluated k = key("DATE + 1");
  EXPECT_EQ(k.type, 'D');
  EXPECT_EQ(k.bytes, "19910524");
  EXPECT_EQ(key("DATE").bytes, "19910523");
  EXPECT_EQ(key("NAME").bytes, "Smith     ");
  EXPECT_EQ(key("WON").type, 'L');
}

}  // namespace
}  // namespace cb::testing
