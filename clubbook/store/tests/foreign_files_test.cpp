// Files of foreign writers and randomly damaged index files: never a crash, never an endless
// walk; what can be read is read, the rest is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

TEST(ForeignFiles, XbasejTablesAndIndexesRead) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  copy_fixture("foreign-xbasej/testupdidx.dbf", dir);
  copy_fixture("foreign-xbasej/testupdidx.ndx", dir);
  ASSERT_GE(table_open(dir.file("testupdidx")), 0);
  int index = index_open(dir.file("testupdidx"));
  ASSERT_GE(index, 0);
  std::vector<long> order;
  for (int r = go_top(); r == 0; r = skip(1)) order.push_back(record_number());
  EXPECT_EQ(order, (std::vector<long>{3, 2, 1}));  // its equal keys stand in descending order
  // A record written back finds its entry among the equal keys all the same.
  ASSERT_EQ(go_record(2), 0);
  EXPECT_EQ(write_record(2), 0);
  EXPECT_EQ(seek_text("11"), 0);
  store_reset();
  start_store();
  copy_fixture("foreign-xbasej/class.dbf", dir);
  copy_fixture("foreign-xbasej/classId.ndx", dir);
  ASSERT_GE(table_open(dir.file("class")), 0);
  EXPECT_EQ(field_type(field_ref_by_number(7)), 'L');
  EXPECT_GE(index_open(dir.file("classId")), 0);  // its unique byte 0x40 is not dBASE's 1
  EXPECT_EQ(go_top(), 0);
  EXPECT_TRUE(errors.errors().empty());
}

TEST(ForeignFiles, RandomlyDamagedIndexesNeverCrash) {
  ScratchDir dir;
  ErrorRecorder errors;
  copy_fixture("perl-xbase/ndx-num.dbf", dir, "NUM.DBF");
  std::string original = read_file(copy_fixture("perl-xbase/ndx-num.ndx", dir, "NUM.NDX"));
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = original;
    for (int hits = 0; hits < 8; ++hits) {
      bytes[random() % bytes.size()] = static_cast<char>(random() % 4 == 0 ? 0 : random());
    }
    write_file(dir.file("NUM.NDX"), bytes);
    start_store();
    table_open(dir.file("NUM"));
    if (index_open(dir.file("NUM")) >= 0) {
      int steps = 0;
      for (int r = go_top(); r == 0 && steps < 2000; r = skip(1)) ++steps;
      for (int r = go_bottom(); r == 0 && steps < 4000; r = skip(-1)) ++steps;
      seek_number(1050);
      fill_record({{"FIELD1", "1042"}});
      append_record();
      for (long record = 1; record <= 40; ++record) {  // changed keys take entries out
        fill_record({{"FIELD1", std::to_string(2000 + record)}});
        write_record(record);
      }
    }
    store_reset();
  }
  // Only the numbers of damaged index files: header, tree, key and expression errors.
  const std::vector<int> allowed = {140, 270, 320, 330, 335, 350, 360};
  for (int number : errors.numbers()) {
    EXPECT_TRUE(std::count(allowed.begin(), allowed.end(), number) == 1 ||
                (number >= 500 && number < 600))
        << "error " << number;
  }
}

}  // namespace
}  // namespace cb::test
