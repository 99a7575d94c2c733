// Numeric keys that are no number (a key expression dividing zero by zero) have one place in
// the order, above every number, so a rebuilt index, its changes and its check agree.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

std::vector<long> records_in_order() {
  std::vector<long> order;
  for (int r = go_top(); r == 0; r = skip(1)) order.push_back(record_number());
  return order;
}

TEST(IndexKeyOrder, KeysThatAreNoNumberStandAboveEveryNumber) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  ASSERT_EQ(create_table(dir.file("T.DBF"), {{"FIELD1", 'N', 3, 0}}, 1991, 5, 23), 0);
  // 5, NaN, 1, NaN, 4
  ASSERT_EQ(create_index(dir.file("T.NDX"), "(FIELD1-3)/(FIELD1-3)*FIELD1", true, 8, false), 0);
  ASSERT_GE(table_open(dir.file("T")), 0);
  for (const char* value : {"5", "3", "1", "3", "4"}) {
    fill_record({{"FIELD1", value}});
    ASSERT_EQ(append_record(), 0);
  }
  int index = index_open(dir.file("T"));
  ASSERT_GE(index, 0);
  EXPECT_EQ(errors.numbers(), std::vector<int>{140}) << "the empty index is behind its table";
  errors.clear();
  ASSERT_EQ(reindex(index), 0);
  EXPECT_EQ(records_in_order(), (std::vector<long>{3, 5, 1, 2, 4}));
  EXPECT_TRUE(store_check_index(index).empty());
  EXPECT_EQ(seek_number(4), 0);
  EXPECT_EQ(record_number(), 5);
  fill_record({{"FIELD1", "3"}});
  ASSERT_EQ(append_record(), 0);
  fill_record({{"FIELD1", "2"}});
  ASSERT_EQ(write_record(2), 0);
  EXPECT_EQ(records_in_order(), (std::vector<long>{3, 2, 5, 1, 4, 6}));
  EXPECT_TRUE(store_check_index(index).empty());
  EXPECT_TRUE(errors.errors().empty());
}

// A rebuild reads the keys of an index on one numeric field straight from the record bytes;
// the checker then finds every key equal to the evaluator's value of the expression on its
// record. Fields with and without decimals, the name spelled as a user might, and field texts
// from a table of odd cases and a sweep of random bytes from the characters a number is made of.
TEST(IndexKeyOrder, KeysOfALoneNumericFieldAreTheEvaluatorsOnEveryFieldText) {
  struct Case {
    int width;
    int decimals;
    const char* expression;
  };
  const std::vector<std::string> odd = {"",
                                        " ",
                                        "1",
                                        "-1",
                                        "+7",
                                        "-0",
                                        "0.5",
                                        ".5",
                                        "5.",
                                        "1.2.3",
                                        "1e2",
                                        "2E-1",
                                        "***",
                                        "- 1",
                                        "1 2",
                                        "  -",
                                        "abc",
                                        std::string("1\0"
                                                    "2",
                                                    3),
                                        "\t3",
                                        "9999999",
                                        "1234.5678",
                                        "-.25"};
  const Case cases[] = {{3, 0, "VALUE"}, {5, 2, " value "}, {8, 1, "Value"}, {19, 4, "VALUE"}};
  std::mt19937 random(16);
  const char alphabet[] = " 0123456789.-+eE*\t";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "," + std::to_string(c.decimals));
    ScratchDir dir;
    ErrorRecorder errors;
    start_store();
    ASSERT_EQ(create_table(dir.file("T.DBF"), {{"VALUE", 'N', c.width, c.decimals}}, 1991, 5, 23),
              0);
    ASSERT_EQ(create_index(dir.file("T.NDX"), c.expression, true, 8, false), 0);
    ASSERT_GE(table_open(dir.file("T")), 0);
    FieldRef value = field_ref("VALUE");
    auto append = [&](const std::string& text) {
      char* raw = field_raw(value);
      std::memset(raw, ' ', static_cast<std::size_t>(c.width));
      std::memcpy(raw, text.data(), std::min<std::size_t>(text.size(), c.width));
      ASSERT_EQ(append_record(), 0);
    };
    for (const std::string& text : odd) {
      append(text);
      // right-aligned as dBASE writes numbers
      if (text.size() < static_cast<std::size_t>(c.width)) {
        append(std::string(c.width - text.size(), ' ') + text);
      }
    }
    for (int n = 0; n < 400; ++n) {
      std::string text;
      for (int i = 0; i < c.width; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
      append(text);
    }
    int index = index_open(dir.file("T"));
    ASSERT_GE(index, 0);
    errors.clear();  // the empty index is behind its table (140)
    ASSERT_EQ(reindex(index), 0);
    EXPECT_EQ(store_check_index(index), std::vector<std::string>());
    EXPECT_TRUE(errors.errors().empty());
    store_reset();
  }
}

}  // namespace
}  // namespace cb::test
