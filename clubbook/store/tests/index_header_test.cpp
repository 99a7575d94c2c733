// The key expression of an index header: what the store reads it can write back whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

constexpr std::size_t kExpressionAt = 24;
constexpr std::size_t kBlockSize = 512;

class IndexHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    start_store();
    ASSERT_EQ(create_table(dir_.file("T.DBF"), {{"FIELD1", 'N', 3, 0}}, 1991, 5, 23), 0);
    ASSERT_GE(table_open(dir_.file("T")), 0);
    fill_record({{"FIELD1", "7"}});
    ASSERT_EQ(append_record(), 0);
  }

  // An index on FIELD1 whose expression, blank-padded, takes the header block up to its last
  // byte (no NUL left in the block) or up to the byte before it.
  std::string index_filling_header(bool to_last_byte) {
    std::string path = dir_.file("T.NDX");
    EXPECT_EQ(create_index(path, "FIELD1", true, 8, false), 0);
    std::string bytes = read_file(path);
    std::size_t end = to_last_byte ? kBlockSize : kBlockSize - 1;
    std::fill(bytes.begin() + kExpressionAt + 6, bytes.begin() + end, ' ');
    write_file(path, bytes);
    return path;
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
};

TEST_F(IndexHeader, ExpressionWithoutItsEndInTheBlockIsRefused) {
  std::string path = index_filling_header(true);
  EXPECT_EQ(index_open(path), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{320}));
}

TEST_F(IndexHeader, LongestExpressionIsWrittenBackWhole) {
  std::string path = index_filling_header(false);
  std::string before = read_file(path).substr(kExpressionAt, kBlockSize - kExpressionAt);
  int index = index_open(path);
  ASSERT_GE(index, 0);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{140}) << "the empty index is behind its table";
  errors_.clear();
  ASSERT_EQ(reindex(index), 0);
  ASSERT_EQ(close_all(), 0);
  EXPECT_EQ(read_file(path).substr(kExpressionAt, kBlockSize - kExpressionAt), before);
  EXPECT_TRUE(errors_.errors().empty());
}

}  // namespace
}  // namespace cb::test
