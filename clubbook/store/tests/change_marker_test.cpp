// A run that stops part way through a change (kill -9, a power cut) between a record's write and
// its index's update leaves a record whose key its index does not hold, in a tree that walks
// as sound. The change marker put beside the table before the run's first change tells the
// next open to check every record's key: the index is then 140 until a reindex, and a clean
// close takes the marker away.
#include <gtest/gtest.h>

#include <filesystem>

#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

class ChangeMarker : public ::testing::Test {
 protected:
  // CHESS2 with four games and both its indexes, closed cleanly.
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
    open_club_games();
    for (const char* player : {"4", "2", "6", "3"}) {
      fill_record({{"PLAYER", player}, {"GAME_NO", player}});
      ASSERT_EQ(append_record(), 0);
    }
    ASSERT_EQ(close_all(), 0);
    EXPECT_FALSE(marker_stands()) << "a clean close takes it away";
    start_store();
    errors_.clear();
  }

  void open_club_games() {
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    ch2_ = index_open(dir_.file("CH2"));
    ch3_ = index_open(dir_.file("CH3"));
  }
  bool marker_stands() const { return std::filesystem::exists(dir_.file("CHESS2.DBF.changing")); }

  // Record 2's player changed to 9, the run stopped dead after the record's write: no index
  // write, no close.
  void stop_between_the_record_and_its_index() {
    open_club_games();
    ASSERT_EQ(go_record(1), 0);
    fill_record({{"PLAYER", "4"}, {"GAME_NO", "4"}, {"NAME", "Ann"}});
    ASSERT_EQ(write_record(1), 0);  // the first change of the run: the marker goes down
    ASSERT_TRUE(marker_stands());
    ASSERT_EQ(go_record(2), 0);
    fill_record({{"PLAYER", "9"}, {"GAME_NO", "2"}});
    file_inject_write_fault(1, WriteFault::kDie);
    write_record(2);
    store_reset();
    file_clear_write_fault();
    start_store();
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
  int ch2_ = -1, ch3_ = -1;
};

TEST_F(ChangeMarker, AKeyLeftBehindByAStoppedRunIs140AtTheNextOpenUntilReindex) {
  stop_between_the_record_and_its_index();
  ASSERT_TRUE(marker_stands());
  open_club_games();
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].number, 140);
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"CH2.NDX"});
  index_select(ch2_);
  EXPECT_EQ(seek_number(9), -1) << "the damaged index is not used";
  EXPECT_EQ(store_check_index(ch3_), std::vector<std::string>()) << "CH3's key did not change";
  errors_.clear();
  EXPECT_EQ(reindex(-1), 0);
  EXPECT_EQ(store_check_index(ch2_), std::vector<std::string>());
  ASSERT_EQ(close_all(), 0);
  EXPECT_FALSE(marker_stands());
  start_store();
  open_club_games();
  EXPECT_TRUE(errors_.errors().empty());
  index_select(ch2_);
  EXPECT_EQ(seek_number(9), 0);
  EXPECT_EQ(record_number(), 2);
}

// A reader checks every key too but changes nothing: the marker stays for the next run that
// writes.
TEST_F(ChangeMarker, AReaderChecksEveryKeyAndLeavesTheMarker) {
  stop_between_the_record_and_its_index();
  store_open_for_reading_only();
  open_club_games();
  EXPECT_EQ(errors_.numbers(), std::vector<int>{140});
  ASSERT_EQ(close_all(), 0);
  EXPECT_TRUE(marker_stands());
}

// A marker whose indexes all hold their records' keys costs a check and nothing more; a run that
// only reads the tables, or one opened for reading, puts none down.
TEST_F(ChangeMarker, SoundIndexesUnderAMarkerOpenAndTheMarkerGoes) {
  write_file(dir_.file("CHESS2.DBF.changing"), "");
  open_club_games();
  EXPECT_TRUE(errors_.errors().empty());
  ASSERT_EQ(go_record(3), 0);
  ASSERT_EQ(close_all(), 0);
  EXPECT_FALSE(marker_stands());
  start_store();
  open_club_games();
  ASSERT_EQ(go_record(3), 0);
  ASSERT_EQ(close_all(), 0);
  EXPECT_FALSE(marker_stands()) << "no change, no marker";
}

}  // namespace
}  // namespace cb::test
