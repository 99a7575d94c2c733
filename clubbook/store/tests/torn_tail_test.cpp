// The end of a table after its last record. An append that is cut anywhere leaves the counted
// records followed by the end mark, so that other readers (dbfread stops only at the mark or the
// file's end) read whole records; a part record with no mark after the records, made by hand
// here as a write cut at a page boundary leaves it, is reported at the open and, when the file
// may be written, cut off with the mark put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// The header count and the records python3-dbfread reads, "3 3"; its error when it fails.
std::string dbfread_counts(const std::string& path) {
  return command_output("/usr/bin/python3 -c \"import dbfread; t = dbfread.DBF('" + path +
                        "'); print(t.header.numrecords, len(list(t)))\" 2>&1 | tail -1");
}

class TornTail : public ::testing::Test {
 protected:
  // CHESS2 with three games, closed cleanly.
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    for (const char* player : {"4", "2", "6"}) {
      fill_record({{"PLAYER", player}, {"DATE", "19910305"}});
      ASSERT_EQ(append_record(), 0);
    }
    ASSERT_EQ(close_all(), 0);
    path_ = dir_.file("CHESS2.DBF");
    sound_ = read_file(path_);
    ASSERT_EQ(sound_.back(), '\x1a');
    header_ = static_cast<unsigned char>(sound_[8]) | static_cast<unsigned char>(sound_[9]) << 8;
    record_ = static_cast<unsigned char>(sound_[10]) | static_cast<unsigned char>(sound_[11]) << 8;
    start_store();
    errors_.clear();
  }

  // The three records and the first 27 bytes of the last one again, with no end mark.
  std::string torn() const {
    std::string records = sound_.substr(0, sound_.size() - 1);
    return records + records.substr(header_ + 2 * record_, 27);
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
  std::string path_, sound_;
  std::size_t header_ = 0, record_ = 0;
};

TEST_F(TornTail, APartRecordWithNoEndMarkIsReportedAndCutWhenTheFileMayBeWritten) {
  write_file(path_, torn());
  EXPECT_NE(dbfread_counts(path_).find("ValueError"), std::string::npos) << "as others see it";

  store_open_for_reading_only();
  ASSERT_GE(table_open(path_), 0);
  EXPECT_EQ(record_count(), 3);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].number, 140);
  EXPECT_EQ(errors_.errors()[0].texts,
            (std::vector<std::string>{"CHESS2.DBF", "27 bytes after record 3"}));
  store_reset();
  EXPECT_EQ(read_file(path_), torn()) << "a reader changes nothing";

  errors_.clear();
  start_store();
  ASSERT_GE(table_open(path_), 0);
  EXPECT_EQ(record_count(), 3);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].texts,
            (std::vector<std::string>{"CHESS2.DBF", "27 bytes after record 3 cut"}));
  EXPECT_EQ(read_file(path_), sound_);
  EXPECT_EQ(dbfread_counts(path_), "3 3\n");
}

// Stopped after each of an append's writes in turn (its first write half done, then every
// write failing), the table reads whole in dbfread and opens with nothing to report; the new
// record is there only once its first byte is.
TEST_F(TornTail, AnAppendCutAtAnyWriteLeavesTheEndMarkAfterTheRecords) {
  for (int writes_before = 0; writes_before < 6; ++writes_before) {
    SCOPED_TRACE(writes_before);
    write_file(path_, sound_);
    start_store();
    ASSERT_GE(table_open(path_), 0);
    fill_record({{"PLAYER", "9"}, {"DATE", "19910306"}});
    file_inject_write_fault(writes_before, WriteFault::kFailMidway);
    append_record();
    store_reset();
    file_clear_write_fault();
    // The header's count may be left wrong by its own failed write (it is put right at the
    // next one); the records dbfread reads are what the file holds.
    std::string counts = dbfread_counts(path_);
    std::string rows = counts.substr(counts.find(' ') + 1);
    EXPECT_TRUE(rows == "3\n" || rows == "4\n") << counts;
    errors_.clear();
    start_store();
    store_open_for_reading_only();
    ASSERT_GE(table_open(path_), 0);
    EXPECT_TRUE(errors_.errors().empty()) << errors_.errors()[0].texts.back();
    EXPECT_EQ(record_count(), rows == "3\n" ? 3 : 4);
    store_reset();
  }
}

// An append cut after its body and new end mark, before its first byte: the last record still
// begins with the old end mark. It is not counted, and a writer cuts it off.
TEST_F(TornTail, AnAppendWithoutItsFirstByteIsNoRecord) {
  std::string unfinished = sound_ + sound_.substr(header_ + 2 * record_ + 1, record_ - 1) + "\x1a";
  write_file(path_, unfinished);
  EXPECT_EQ(dbfread_counts(path_), "3 3\n");
  store_open_for_reading_only();
  ASSERT_GE(table_open(path_), 0);
  EXPECT_EQ(record_count(), 3);
  EXPECT_TRUE(errors_.errors().empty());
  store_reset();
  start_store();
  ASSERT_GE(table_open(path_), 0);
  EXPECT_EQ(record_count(), 3);
  EXPECT_TRUE(errors_.errors().empty());
  EXPECT_EQ(read_file(path_), sound_);
}

}  // namespace
}  // namespace cb::test
