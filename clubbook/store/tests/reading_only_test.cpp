// Tables opened for reading only: read as ever, share their lock with other readers, keep
// writers out, and refuse every write with its error while the file stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

bool whole_file_lock(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class ReadingOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    ASSERT_GE(index_open(dir_.file("CH2")), 0);
    fill_record({{"PLAYER", "7"}, {"NAME", "Ann"}});
    ASSERT_EQ(append_record(), 0);
    ASSERT_EQ(close_all(), 0);
    store_reset();
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
};

TEST_F(ReadingOnlyTest, ReadsShareTheLockAndWritesFailLeavingTheFileAsItWas) {
  std::string before = read_file(dir_.file("CHESS2.DBF"));
  start_store();
  store_open_for_reading_only();
  int table = table_open(dir_.file("CHESS2"));
  ASSERT_GE(table, 0);
  int index = index_open(dir_.file("CH2"));
  ASSERT_GE(index, 0);
  ASSERT_EQ(seek_number(7), 0);
  EXPECT_EQ(field_integer(field_ref("PLAYER")), 7);

  // Another open of the file, as another program's: it may take a read lock beside the
  // table's, not a write lock.
  int other = ::open(dir_.file("CHESS2.DBF").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_FALSE(whole_file_lock(other, F_WRLCK));
  EXPECT_TRUE(whole_file_lock(other, F_RDLCK));
  ::close(other);

  fill_record({{"PLAYER", "8"}, {"NAME", "Bob"}});
  errors_.clear();
  EXPECT_LT(append_record(), 0);
  EXPECT_FALSE(errors_.numbers().empty());
  EXPECT_LT(close_all(), 0);  // the table's header cannot be dated either
  store_reset();
  EXPECT_EQ(read_file(dir_.file("CHESS2.DBF")), before);
}

}  // namespace
}  // namespace cb::test
