// Numeric keys that are no number (a key expression dividing zero by zero) have one place in
// the order, above every number, so a rebuilt index, its changes and its check agree.
#include <gtest/gtest.h>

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
  store_reset();
}

}  // namespace
}  // namespace cb::test
