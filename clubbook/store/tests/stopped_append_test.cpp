// A program stopped (kill -9) between writing a new record and counting it in the header:
// the store counts the record from the file length, Perl XBase trusts the header and misses
// it. Reindex gives the record its index entries and puts the header count right with them, so
// that every reader sees the records the indexes name.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

long dbf_dump_count(const std::string& path) {
  std::string out = command_output("dbf_dump '" + path + "'");
  return std::count(out.begin(), out.end(), '\n');
}

long header_count(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<long>(p[7]) << 24);
}

TEST(StoppedAppend, ReindexCountsTheRecordThatWasWrittenButNotCounted) {
  ScratchDir dir;
  ErrorRecorder errors;
  create_chess_tables(dir);
  start_store();
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  for (const char* player : {"4", "2", "6", "3"}) {
    fill_record({{"PLAYER", player}});
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(close_all(), 0);
  std::string path = dir.file("CHESS2.DBF");
  std::string bytes = read_file(path);
  bytes[4] = 3;  // the fourth record and its end mark are there, its count is not
  bytes[1] = bytes[2] = bytes[3] = 1;
  write_file(path, bytes);
  ASSERT_EQ(dbf_dump_count(path), 3);

  start_store();
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  int ch2 = index_open(dir.file("CH2"));
  int ch3 = index_open(dir.file("CH3"));
  // The records were added while the indexes were not open.
  EXPECT_EQ(errors.numbers(), (std::vector<int>{140, 140}));
  errors.clear();
  EXPECT_EQ(record_count(), 4);
  EXPECT_EQ(reindex(-1), 0);
  EXPECT_EQ(store_check_index(ch2), std::vector<std::string>{});
  EXPECT_EQ(store_check_index(ch3), std::vector<std::string>{});
  ASSERT_EQ(close_all(), 0);
  EXPECT_TRUE(errors.errors().empty());

  bytes = read_file(path);
  EXPECT_EQ(header_count(bytes), 4);
  EXPECT_EQ(dbf_dump_count(path), 4);
  std::tm today = platform_local_time();
  EXPECT_EQ(bytes[1], today.tm_year) << "a table whose count was put right is dated";
  EXPECT_EQ(bytes[2], today.tm_mon + 1);
  EXPECT_EQ(bytes[3], today.tm_mday);
}

}  // namespace
}  // namespace cb::test
