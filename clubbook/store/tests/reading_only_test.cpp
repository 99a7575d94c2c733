// Tables opened for reading only: read as ever, share their lock with other readers, keep
// writers out, and refuse every write with its error while the file stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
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

// An index opened for reading only is mapped, not read: it walks, seeks and checks as one read
// into memory does, and a damaged one is refused the same way.
TEST_F(ReadingOnlyTest, AMappedIndexReadsAsAnIndexReadIntoMemory) {
  start_store();
  ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
  ASSERT_GE(index_open(dir_.file("CH2")), 0);
  std::mt19937 random(5);
  for (int n = 0; n < 3000; ++n) {
    fill_record({{"PLAYER", std::to_string(random() % 200)}, {"NAME", "N"}});
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(close_all(), 0);
  store_reset();
  struct Seen {
    std::vector<std::pair<long, long>> walk;  // (PLAYER, record) in CH2 order
    std::vector<long> found;                  // the record each seek finds
    std::vector<std::string> problems;
    std::vector<int> errors;
  };
  auto look = [&](bool reading_only) {
    Seen seen;
    ErrorRecorder errors;
    start_store();
    if (reading_only) store_open_for_reading_only();
    table_open(dir_.file("CHESS2"));
    int index = index_open(dir_.file("CH2"));
    if (index >= 0) {
      FieldRef player = field_ref("PLAYER");
      for (int r = go_top(); r == 0; r = skip(1)) {
        seen.walk.emplace_back(field_integer(player), record_number());
      }
      for (int p : {0, 7, 99, 150, 199, 250}) {
        seen.found.push_back(seek_number(p) == 0 ? record_number() : -1);
      }
      seen.problems = store_check_index(index);
    }
    seen.errors = errors.numbers();
    store_reset();
    return seen;
  };
  Seen mapped = look(true), read = look(false);
  EXPECT_EQ(mapped.walk.size(), 3001u);
  EXPECT_EQ(mapped.walk, read.walk);
  EXPECT_EQ(mapped.found, read.found);
  EXPECT_EQ(mapped.problems, std::vector<std::string>());
  EXPECT_EQ(mapped.errors, std::vector<int>());

  // in a leaf, the keys of its first entry and its sixth exchanged: they no longer run in order
  std::string index = read_file(dir_.file("CH2.NDX"));
  std::size_t leaf = 512;
  auto at = [&](std::size_t offset) { return static_cast<unsigned char>(index[offset]); };
  while (leaf + 512 <= index.size() &&
         (at(leaf + 4) + at(leaf + 5) + at(leaf + 6) + at(leaf + 7) != 0 || at(leaf) < 6 ||
          index.compare(leaf + 4 + 8, 8, index, leaf + 4 + 5 * 16 + 8, 8) == 0)) {
    leaf += 512;
  }
  ASSERT_LT(leaf + 512, index.size());
  std::swap_ranges(index.begin() + static_cast<long>(leaf + 4 + 8),
                   index.begin() + static_cast<long>(leaf + 4 + 16),
                   index.begin() + static_cast<long>(leaf + 4 + 5 * 16 + 8));
  write_file(dir_.file("CH2.NDX"), index);
  mapped = look(true);
  read = look(false);
  ASSERT_FALSE(mapped.errors.empty());
  EXPECT_EQ(mapped.errors.front(), 140);  // at the open, then at every use
  EXPECT_EQ(mapped.errors, read.errors);
  EXPECT_EQ(mapped.problems, read.problems);
  EXPECT_EQ(mapped.walk, read.walk);
}

// Reads one after another through a file's mapping let go of the pages they passed; what
// was passed reads back as it is.
TEST(FileReads, ARunOfReadsReadsWhatItPassedAgain) {
  ScratchDir dir;
  std::string bytes(20 << 20, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
  write_file(dir.file("BIG"), bytes);
  file_open_for_reading_only(true);
  std::unique_ptr<File> file = File::open(dir.file("BIG"));
  file_open_for_reading_only(false);
  ASSERT_TRUE(file);
  std::string piece(4000, 0);
  for (std::size_t at = 0; at + piece.size() <= bytes.size(); at += piece.size()) {
    ASSERT_TRUE(file->read_at(static_cast<std::int64_t>(at), piece.data(), piece.size()));
    ASSERT_EQ(piece, bytes.substr(at, piece.size())) << at;
  }
  for (std::size_t at : {std::size_t{0}, std::size_t{1} << 20, std::size_t{9} << 20}) {
    ASSERT_TRUE(file->read_at(static_cast<std::int64_t>(at), piece.data(), piece.size()));
    EXPECT_EQ(piece, bytes.substr(at, piece.size())) << at;
  }
}

}  // namespace
}  // namespace cb::test
