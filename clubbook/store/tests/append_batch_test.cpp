// Appends of many records: both ways the indexes take them give the entries the one-by-one
// append gives (the entries way its very bytes, the rebuild a reindex's), a stop between
// blocks leaves every file as it was, another program's records are never taken out, and a
// marker left by a death is undone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "clubbook/store/append_batch.h"
#include "clubbook/store/append_marker.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// Games 1 to count; few players, so that many entries share a key and span many leaves.
std::vector<std::string> game_images(int from, int count) {
  // A table with these fields must be open and selected, because each image is first built in its
  // record buffer and then copied out. Game 101 gets PLAYER 4 (101 % 7 + 1) and GAME_NO 101; game
  // 500 gets GAME_NO 0. Building images overwrites whatever the buffer held.
  std::vector<std::string> images;
  for (int n = from; n < from + count; ++n) {
    fill_record({{"PLAYER", std::to_string(n % 7 + 1)},
                 {"GAME_NO", std::to_string(n % 500)},
                 {"NAME", "Player " + std::to_string(n % 7 + 1)}});
    // The length starts at 1 for the deletion mark, which stands in the byte before field 1; that
    // is also why the copy starts at field 1's address minus 1.
    std::size_t length = 1;
    for (int f = 1; f <= field_count(); ++f) length += field_width(field_ref_by_number(f));
    images.emplace_back(field_raw(field_ref_by_number(1)) - 1, length);
  }
  return images;
}

void open_club(const ScratchDir& dir) {
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  ASSERT_GE(index_open(dir.file("CH2")), 0);
  ASSERT_GE(index_open(dir.file("CH3")), 0);
}

// add() returning false ends the loop early, but finish() is called in either case: the outcome,
// with its end, signal and runs of records, comes only from there.
AppendOutcome append_all(const std::vector<std::string>& images, AppendSettings settings) {
  TableAppend append(std::move(settings));
  for (const std::string& image : images) {
    if (!append.add(image)) break;
  }
  return append.finish();
}

struct Files {
  std::string table, ch2, ch3;
  bool operator==(const Files&) const = default;
};

Files files_of(const ScratchDir& dir) {
  return {read_file(dir.file("CHESS2.DBF")), read_file(dir.file("CH2.NDX")),
          read_file(dir.file("CH3.NDX"))};
}

// The club with `before` games added one by one, closed.
void club_of(const ScratchDir& dir, int before) {
  create_chess_tables(dir);
  start_store();
  open_club(dir);
  for (const std::string& image : game_images(1, before)) {
    // The whole image goes back into the record buffer, deletion mark included, since
    // append_record() takes the record and its index keys from there.
    std::copy(image.begin(), image.end(), field_raw(field_ref_by_number(1)) - 1);
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

struct Case {
  const char* name;
  int before;
  int added;
};
// 3000 games over seven players come to 428 or 429 for each, so an index on PLAYER holds long runs
// of equal keys.
const Case kCases[] = {{"into an empty table", 0, 3000},
                       {"a few into a table", 2000, 40},
                       {"as many again", 1500, 1500}};

class AppendBatchCases : public ::testing::TestWithParam<Case> {
 protected:
};

TEST_P(AppendBatchCases, EntriesGiveTheOneByOneBytesAndARebuildAReindexs) {
  const Case& c = GetParam();
  ScratchDir one_by_one, entries, rebuilt;
  for (const ScratchDir* dir : {&one_by_one, &entries, &rebuilt}) club_of(*dir, c.before);
  ErrorRecorder errors;
  start_store();
  open_club(one_by_one);
  const std::vector<std::string> images = game_images(c.before + 1, c.added);
  for (const std::string& image : images) {
    std::copy(image.begin(), image.end(), field_raw(field_ref_by_number(1)) - 1);
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(close_all(), 0);
  for (auto [dir, update] :
       {std::pair{&entries, IndexUpdate::kEntries}, std::pair{&rebuilt, IndexUpdate::kRebuild}}) {
    start_store();
    open_club(*dir);
    AppendOutcome outcome = append_all(images, {update, {}});
    EXPECT_EQ(outcome.end, AppendEnd::kAdded);
    EXPECT_EQ(outcome.before, c.before);
    EXPECT_EQ(outcome.rebuilt, update == IndexUpdate::kRebuild);
    for (int index : table_indexes())
      EXPECT_EQ(store_check_index(index), std::vector<std::string>());
    ASSERT_EQ(close_all(), 0);
    EXPECT_NE(access(dir->file("CHESS2.DBF.import").c_str(), F_OK), 0) << "the marker stays";
  }
  // This has to come before the reindex below, which rewrites the one-by-one indexes. For the
  // rebuilt club only the table can be compared yet: its index entries may be laid out differently
  // from those of one-by-one inserts.
  EXPECT_EQ(files_of(entries), files_of(one_by_one));
  EXPECT_EQ(files_of(rebuilt).table, files_of(one_by_one).table);
  // The rebuilt indexes are what a reindex of the one-by-one table writes.
  start_store();
  open_club(one_by_one);
  ASSERT_EQ(reindex(-1), 0);
  ASSERT_EQ(close_all(), 0);
  EXPECT_EQ(files_of(rebuilt), files_of(one_by_one));
  EXPECT_EQ(errors.numbers(), std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppendBatchCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "into an empty table" becomes into_an_empty_table.
                           // isalnum() needs the cast because a negative char is outside its
                           // range.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// Another program's write, as one that keeps a count of its own makes it: a record written
// over record n of the file, or added after its last.
void write_as_another_program(const std::string& path, long n, const std::string& record) {
  // Bytes 8 and 9 of a DBF header hold the header's length, low byte first: 0x81 0x01 gives 129 +
  // 256 = 385. Record n then starts at that length plus n - 1 records, so n one above the count
  // lands just behind the last record.
  std::string head = read_file(path).substr(0, 12);
  std::size_t header = static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9])
                                                                 << 8;
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, record.data(), record.size(),
                   static_cast<off_t>(header + static_cast<std::size_t>(n - 1) * record.size())),
            static_cast<ssize_t>(record.size()));
  close(fd);
}

class AppendBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { club_of(dir_, 100); }
  ScratchDir dir_;
};

TEST_F(AppendBatchTest, AStopBetweenBlocksLeavesEveryFileAsItWas) {
  const Files before = files_of(dir_);
  ErrorRecorder errors;
  start_store();
  open_club(dir_);
  // The callback is asked between blocks. The first two answers are 0, meaning go on, and the
  // third is SIGTERM, so records have already been written when the stop comes and there is
  // something to take back.
  int asked = 0;
  AppendSettings settings{IndexUpdate::kChoose, [&] { return ++asked == 3 ? SIGTERM : 0; }};
  AppendOutcome outcome = append_all(game_images(101, 3000), settings);
  EXPECT_EQ(outcome.end, AppendEnd::kUndone);
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_EQ(outcome.before, 100);
  store_reset();  // nothing more is written
  // The first four bytes are left out because bytes 1 to 3 hold the date of last update, which may
  // differ. The indexes have to match in full: no entry of the stopped append may be left in them.
  EXPECT_EQ(files_of(dir_).table.substr(4), before.table.substr(4));
  EXPECT_EQ(files_of(dir_).ch2, before.ch2);
  EXPECT_EQ(files_of(dir_).ch3, before.ch3);
  EXPECT_NE(access(dir_.file("CHESS2.DBF.import").c_str(), F_OK), 0);
  EXPECT_EQ(errors.numbers(), std::vector<int>());
}

// The table taken back to its records is as it was, date of last update and all, when the run
// changed it in no other way: the close does not date it.
TEST_F(AppendBatchTest, AStopBetweenBlocksThenACloseLeavesTheTableByteForByte) {
  const unsigned char dated[3] = {91, 5, 27};  // last updated 27/05/1991, not today
  int fd = ::open(dir_.file("CHESS2.DBF").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Written at offset 1, behind the version byte, and before the files are read for comparison, so
  // the old date is part of what must survive.
  ASSERT_EQ(pwrite(fd, dated, sizeof dated, 1), static_cast<ssize_t>(sizeof dated));
  close(fd);
  const Files before = files_of(dir_);
  ErrorRecorder errors;
  start_store();
  open_club(dir_);
  int asked = 0;
  AppendSettings settings{IndexUpdate::kChoose, [&] { return ++asked == 3 ? SIGTERM : 0; }};
  EXPECT_EQ(append_all(game_images(101, 3000), settings).end, AppendEnd::kUndone);
  EXPECT_EQ(close_all(), 0);
  store_reset();
  EXPECT_EQ(files_of(dir_).table, before.table);
  EXPECT_EQ(errors.numbers(), std::vector<int>());
}

TEST_F(AppendBatchTest, RecordsAnotherProgramAddsBetweenBlocksAreKeptAndTold) {
  ErrorRecorder errors;
  start_store();
  open_club(dir_);
  const std::string theirs = game_images(9000, 1).front();
  const std::vector<std::string> ours = game_images(101, 3000);
  long blocks = 0;
  AppendSettings settings{IndexUpdate::kChoose, [&] {
                            // after our first block: their record after it
                            if (++blocks == 2) {
                              // record_count() + 1 is the place just behind our first block, so
                              // their record sits where our second block would have gone.
                              write_as_another_program(dir_.file("CHESS2.DBF"), record_count() + 1,
                                                       theirs);
                            }
                            return 0;
                          }};
  AppendOutcome outcome = append_all(ours, settings);
  ASSERT_EQ(outcome.end, AppendEnd::kInterleaved);
  ASSERT_EQ(outcome.runs.size(), 3u);
  // The block size is not fixed here but worked out: if our run ends at record 612, the first
  // block held 512 records. The count below must then be 100 + 512 + 1 = 613, with their record
  // kept.
  const long first_block = outcome.runs[1].last - 100;
  EXPECT_GT(first_block, 0);
  EXPECT_LT(first_block, 3000);
  EXPECT_EQ(outcome.runs[0].owner, RecordOwner::kBefore);
  EXPECT_EQ(outcome.runs[0].last, 100);
  EXPECT_EQ(outcome.runs[1].owner, RecordOwner::kOurs);
  EXPECT_EQ(outcome.runs[2].owner, RecordOwner::kOther);
  EXPECT_EQ(outcome.runs[2].first, outcome.runs[2].last);
  EXPECT_FALSE(outcome.indexes_sound);
  EXPECT_EQ(record_count(), 100 + first_block + 1);
  store_reset();
  EXPECT_NE(access(dir_.file("CHESS2.DBF.import").c_str(), F_OK), 0)
      << "a marker would cut their record at the next start";
}

TEST_F(AppendBatchTest, ARecordWrittenOverOneOfOursIsFoundAndNothingIsTakenOut) {
  ErrorRecorder errors;
  start_store();
  open_club(dir_);
  const std::string theirs = game_images(9000, 1).front();
  long blocks = 0;
  AppendSettings settings{IndexUpdate::kChoose, [&] {
                            if (++blocks == 2) {
                              // Record 101 is the first of ours and already written by the second
                              // call. It held game 101 with PLAYER 4; game 9000 has PLAYER 6 (9000
                              // % 7 + 1), so the bytes really change.
                              write_as_another_program(dir_.file("CHESS2.DBF"), 101, theirs);
                            }
                            return 0;
                          }};
  AppendOutcome outcome = append_all(game_images(101, 3000), settings);
  ASSERT_EQ(outcome.end, AppendEnd::kInterleaved);
  ASSERT_EQ(outcome.runs.size(), 3u);
  EXPECT_EQ(outcome.runs[1].owner, RecordOwner::kOther);
  EXPECT_EQ(outcome.runs[1].first, 101);
  EXPECT_EQ(outcome.runs[1].last, 101);
  EXPECT_EQ(outcome.runs[2].owner, RecordOwner::kOurs);
  EXPECT_EQ(outcome.runs[2].first, 102);
  // 100 records from before plus our 3000: an overwritten record does not stop the blocks that
  // follow, and it adds nothing to the count.
  EXPECT_EQ(outcome.runs[2].last, 3100);
  EXPECT_EQ(record_count(), 3100);
}

TEST_F(AppendBatchTest, AMarkerLeftByADeathCutsTheTableBackAtTheNextStart) {
  const Files before = files_of(dir_);
  {
    start_store();
    ErrorRecorder errors;
    open_club(dir_);
    append_all(game_images(101, 50), {IndexUpdate::kEntries, {}});
    store_reset();
  }
  ASSERT_TRUE(write_append_marker(dir_.file("CHESS2.DBF"), 100));  // as if it died before the end
  start_store();
  ErrorRecorder errors;
  ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
  // The undo runs with only the table open, before the indexes: it cuts the 150 records back to
  // the marker's 100, and the indexes opened afterwards then point at records 101 to 150, which no
  // longer exist. Each is reported once as 140.
  UnfinishedAppend unfinished = undo_unfinished_append();
  EXPECT_TRUE(unfinished.found);
  EXPECT_TRUE(unfinished.undone);
  EXPECT_EQ(unfinished.count, 100);
  EXPECT_EQ(unfinished.records, 150);
  EXPECT_EQ(record_count(), 100);
  ASSERT_GE(index_open(dir_.file("CH2")), 0);  // holds the 50 entries: damaged
  ASSERT_GE(index_open(dir_.file("CH3")), 0);
  EXPECT_EQ(errors.numbers(), (std::vector<int>{140, 140}));
  std::vector<std::string> rebuilt;
  EXPECT_TRUE(mend_after_unfinished_append(&rebuilt));
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"CH2.NDX", "CH3.NDX"}));
  for (int index : table_indexes()) EXPECT_EQ(store_check_index(index), std::vector<std::string>());
  ASSERT_EQ(close_all(), 0);
  EXPECT_EQ(files_of(dir_).table.substr(4), before.table.substr(4));
  EXPECT_FALSE(read_append_marker(dir_.file("CHESS2.DBF")).has_value());
}

}  // namespace
}  // namespace cb::test
