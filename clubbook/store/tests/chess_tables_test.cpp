// The store's operations on the club's own tables, made by our creator: opening, orders,
// moves, writes that keep every index right, and reading fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// Opens CHESS1 with CH1 and then CHESS2 with CH2 and CH3. An index goes to the table selected when
// it is opened, so the order of the calls matters, and each test starts with CHESS2 selected in
// CH3 order.
class ChessTables : public ::testing::Test {
 protected:
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
    chess1_ = table_open(dir_.file("CHESS1"));
    ch1_ = index_open(dir_.file("CH1"));
    chess2_ = table_open(dir_.file("chess2"));
    ch2_ = index_open(dir_.file("CH2"));
    ch3_ = index_open(dir_.file("CH3"));
    ASSERT_EQ(errors_.errors().size(), 0u);
  }

  // Appends a game to CHESS2; the result of append_record.
  int add_game(int player, int game, const char* result = "1.0") {
    table_select(chess2_);
    fill_record({{"PLAYER", std::to_string(player)},
                 {"NAME", "P" + std::to_string(player)},
                 {"GAME_NO", std::to_string(game)},
                 {"DATE", "19910523"},
                 {"GRADE", "150"},
                 {"RESULT", result}});
    return append_record();
  }
  void expect_sound(int index) { EXPECT_EQ(store_check_index(index), std::vector<std::string>()); }
  // (PLAYER, record number) in the selected order.
  std::vector<std::pair<long, long>> walk() {
    // go_top() and skip() return 0 while they stand on a record, so the loop stops at the first
    // other result. A full walk ends at end of file, and a test has to go to a record again before
    // it changes one.
    std::vector<std::pair<long, long>> out;
    FieldRef player = field_ref("PLAYER");
    for (int r = go_top(); r == 0; r = skip(1))
      out.emplace_back(field_integer(player), record_number());
    return out;
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
  int chess1_ = -1, chess2_ = -1, ch1_ = -1, ch2_ = -1, ch3_ = -1;
};

TEST_F(ChessTables, OpeningGivesReferencesOrdersAndNames) {
  EXPECT_EQ(table_name(), std::string("CHESS2.DBF"));
  EXPECT_EQ(index_selected(), ch3_);  // the index opened last
  EXPECT_EQ(table_indexes(), (std::vector<int>{ch2_, ch3_}));
  EXPECT_STREQ(index_name(ch2_), "CH2.NDX");
  EXPECT_EQ(index_key_type(ch2_), 'N');
  EXPECT_EQ(index_select(ch2_), ch3_);
  EXPECT_EQ(index_open(dir_.file("ch3")), ch3_);  // already open: the order stays CH2
  EXPECT_EQ(index_selected(), ch2_);
  EXPECT_EQ(index_open(dir_.path() + "/./CH3"), ch3_);  // the same file by another name
  EXPECT_EQ(table_indexes(), (std::vector<int>{ch2_, ch3_}));
  EXPECT_EQ(index_selected(), ch2_);
  EXPECT_EQ(index_select(ch1_), ch2_);  // an index of another table changes nothing
  EXPECT_EQ(index_select(-1), ch2_);
  EXPECT_EQ(index_selected(), ch3_);  // record-number order names the index opened last
  EXPECT_EQ(table_open(dir_.file("CHESS1.DBF")), chess1_);
  EXPECT_EQ(table_name(), std::string("CHESS1.DBF"));
  EXPECT_EQ(table_find(dir_.file("chess2")), chess2_);
  EXPECT_EQ(table_find(dir_.file("CHESS3")), -1);
  EXPECT_EQ(index_find(dir_.file("CH2")), ch2_);
  EXPECT_EQ(table_select(99), chess1_);  // no such table: nothing changes
  EXPECT_EQ(table_name(), std::string("CHESS1.DBF"));
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ChessTables, EmptyTableIsAtEndOfFileEverywhere) {
  table_select(chess2_);
  // 3 is the result for end of file. The buffer is blank there, which is why the numeric fields
  // below read as 0 rather than failing.
  EXPECT_EQ(go_top(), 3);
  EXPECT_TRUE(is_eof());
  EXPECT_EQ(go_bottom(), 3);
  EXPECT_EQ(skip(1), 3);
  EXPECT_EQ(seek_number(1), 3);
  EXPECT_EQ(record_count(), 0);
  EXPECT_EQ(field_integer(field_ref("PLAYER")), 0);
  EXPECT_EQ(field_number(field_ref("RESULT")), 0);
}

TEST_F(ChessTables, AppendsKeepEveryIndexInKeyThenRecordOrder) {
  // The fixed seed gives the same draws on every run. With 400 games for 30 players, some player
  // has at least 14, so equal keys are certain to occur.
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(add_game(random() % 30 + 1, random() % 999 + 1), 0);
  EXPECT_EQ(record_count(), 400);
  expect_sound(ch2_);
  expect_sound(ch3_);
  index_select(ch2_);
  auto order = walk();
  ASSERT_EQ(order.size(), 400u);
  // Pairs compare by player first and by record number second, so one sorted check covers both the
  // key order and the order among equal keys.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  std::vector<std::pair<std::string, long>> kept = store_index_entries(ch2_);
  ASSERT_EQ(reindex(ch2_), 0);
  EXPECT_EQ(store_index_entries(ch2_), kept);  // a rebuild gives the same entries
  expect_sound(ch2_);
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ChessTables, ChangedKeyMovesItsEntry) {
  for (int player : {5, 3, 9, 3, 7}) ASSERT_EQ(add_game(player, 1), 0);
  index_select(ch2_);
  ASSERT_EQ(go_record(2), 0);
  FieldRef player = field_ref("PLAYER");
  // PLAYER is three wide and right-aligned. Writing into the buffer changes nothing on disk yet;
  // write_record() reads the stored image, builds the old key 3 and the new key 8, takes out the
  // one entry and puts in the other.
  std::copy_n("  8", 3, field_raw(player));
  ASSERT_EQ(write_record(2), 0);
  expect_sound(ch2_);
  expect_sound(ch3_);
  EXPECT_EQ(walk(), (std::vector<std::pair<long, long>>{{3, 4}, {5, 1}, {7, 5}, {8, 2}, {9, 3}}));
  // A record moved onto an existing key sits among the equal keys by record number.
  ASSERT_EQ(go_record(5), 0);
  std::copy_n("  3", 3, field_raw(player));
  ASSERT_EQ(write_record(5), 0);
  ASSERT_EQ(go_record(1), 0);
  // Record 1 gets key 3 last of all, yet must come out before records 4 and 5, so insertion goes
  // by record number and not by time.
  std::copy_n("  3", 3, field_raw(player));
  ASSERT_EQ(write_record(1), 0);
  EXPECT_EQ(walk(), (std::vector<std::pair<long, long>>{{3, 1}, {3, 4}, {3, 5}, {8, 2}, {9, 3}}));
  auto kept = store_index_entries(ch2_);
  ASSERT_EQ(reindex(-1), 0);
  EXPECT_EQ(store_index_entries(ch2_), kept);
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ChessTables, SkipResults) {
  for (int player : {4, 2, 6}) ASSERT_EQ(add_game(player, 1), 0);
  // The games are records 1, 2 and 3 with players 4, 2 and 6, so CH2 order visits records 2, 1, 3.
  index_select(ch2_);
  FieldRef player = field_ref("PLAYER");
  ASSERT_EQ(go_top(), 0);
  EXPECT_EQ(skip(0), 0);
  EXPECT_EQ(field_integer(player), 2);
  EXPECT_EQ(skip(-3), 1);  // before the first: stays on the first
  EXPECT_EQ(field_integer(player), 2);
  EXPECT_EQ(skip(1), 0);
  EXPECT_EQ(field_integer(player), 4);
  EXPECT_EQ(skip(3), 3);
  EXPECT_TRUE(is_eof());
  EXPECT_EQ(record_number(), 0);
  EXPECT_STREQ(field_text(player), "   ");
  EXPECT_EQ(skip(-1), 0);  // back from end of file: the last record
  EXPECT_EQ(field_integer(player), 6);
  index_select(-1);
  ASSERT_EQ(go_record(2), 0);
  EXPECT_EQ(skip(1), 0);
  EXPECT_EQ(record_number(), 3);
  EXPECT_EQ(skip(-3), 1);
  EXPECT_EQ(record_number(), 1);
  EXPECT_EQ(go_record(0), 1);
  EXPECT_TRUE(is_eof());
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ChessTables, SkipOnARecordWhoseKeyIsNotInTheIndexGivesMinus3) {
  for (int player : {4, 2, 6}) ASSERT_EQ(add_game(player, 1), 0);
  index_select(ch2_);
  ASSERT_EQ(go_record(1), 0);
  // Another program changes record 1's key behind the index's back.
  std::string bytes = read_file(dir_.file("CHESS2.DBF"));
  // The header's length is in bytes 8 and 9, low byte first. One byte further, past record 1's
  // deletion mark, PLAYER begins; three bytes replace three, so nothing behind them moves. CH2
  // still has record 1 under 4, and there is no entry for 77 to step from.
  int header_length = static_cast<unsigned char>(bytes[8]) | (bytes[9] << 8);
  bytes.replace(header_length + 1, 3, " 77");
  write_file(dir_.file("CHESS2.DBF"), bytes);
  EXPECT_EQ(skip(1), -3);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{335});
}

TEST_F(ChessTables, DeletionMarksStayVisibleAndIndexed) {
  for (int player : {4, 2, 6}) ASSERT_EQ(add_game(player, 1), 0);
  // The mark is no part of the PLAYER key, so write_record() finds that key unchanged and leaves
  // CH2's entry alone: a deleted record is still walked over and still found by a seek.
  ASSERT_EQ(delete_record(2), 0);
  EXPECT_EQ(is_deleted(), 1);
  EXPECT_EQ(record_number(), 2);
  index_select(ch2_);
  EXPECT_EQ(walk().size(), 3u);
  EXPECT_EQ(seek_number(2), 0);
  EXPECT_EQ(is_deleted(), 1);
  ASSERT_EQ(recall_record(2), 0);
  EXPECT_EQ(is_deleted(), 0);
  std::string bytes = read_file(dir_.file("CHESS2.DBF"));
  EXPECT_EQ(bytes[static_cast<unsigned char>(bytes[8]) | (bytes[9] << 8)], ' ');
  expect_sound(ch2_);
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ChessTables, BrowsingAndClosingLeaveUnchangedFilesAlone) {
  for (int player : {4, 2, 6}) ASSERT_EQ(add_game(player, 1), 0);
  store_reset();
  std::string before = read_file(dir_.file("CHESS2.DBF"));
  start_store();
  table_open(dir_.file("CHESS2"));
  index_open(dir_.file("CH2"));
  go_top();
  // These edits touch only the record buffer, which reaches the file through write_record() or
  // append_record() alone. Moving on and closing drop them, and the date of last update must not
  // change either, as whole files are compared.
  field_raw(field_ref("RESULT"))[1] = '.';  // what field entry leaves in a shown field
  skip(1);
  field_raw(field_ref("NAME"))[0] = 'X';
  go_bottom();
  ASSERT_EQ(close_all(), 0);
  EXPECT_EQ(read_file(dir_.file("CHESS2.DBF")), before);
}

TEST_F(ChessTables, CloseAllDatesChangedTablesToday) {
  ASSERT_EQ(add_game(1, 1), 0);
  ASSERT_EQ(close_all(), 0);
  std::tm today = platform_local_time();
  std::string bytes = read_file(dir_.file("CHESS2.DBF"));
  // The year is stored as one byte counted from 1900 and needs the cast from 2028 on, when it
  // passes 127. tm_mon counts from 0, so May is 4 there and 5 in the file.
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), today.tm_year);  // year - 1900
  EXPECT_EQ(bytes[2], today.tm_mon + 1);
  EXPECT_EQ(bytes[3], today.tm_mday);
  EXPECT_EQ(read_file(dir_.file("CHESS1.DBF"))[1], 91);  // unchanged: the creator's 1991
  EXPECT_EQ(table_find(dir_.file("CHESS2")), -1);
}

TEST_F(ChessTables, FieldsReadAsTextNumbersAndTruth) {
  ASSERT_EQ(add_game(12, 34, "0.5"), 0);
  FieldRef player = field_ref("player");
  FieldRef result = field_ref("RESULT  and more");
  FieldRef date = field_ref("DATE");
  FieldRef notes = field_ref("NOTES");
  EXPECT_EQ(field_integer(player), 12);
  EXPECT_DOUBLE_EQ(field_number(result), 0.5);
  // A date reads as its Julian day number: 1 January 1991 is 2448258, and 23 May comes 142 days
  // later, at 2448400.
  EXPECT_DOUBLE_EQ(field_number(date), 2448400);
  EXPECT_EQ(field_number(notes), 0);
  EXPECT_EQ(field_type(result), 'N');
  EXPECT_EQ(field_width(result), 3);
  EXPECT_EQ(field_decimals(result), 1);
  FieldDescriptor d = field_descriptor(field_ref_by_number(2));
  EXPECT_STREQ(d.name, "NAME");
  EXPECT_EQ(d.width, 15);
  EXPECT_EQ(field_count(), 11);
  const char* first = field_text(player);
  field_text(result);
  EXPECT_STREQ(first, "0.5");  // one static buffer: the second call overwrote the first
  EXPECT_EQ(field_is_true(notes), 0);
  field_raw(notes)[0] = 'y';
  EXPECT_EQ(field_is_true(notes), 1);
  EXPECT_FALSE(field_ref_by_number(12).valid());
  // Field 12 of 11 gives an invalid reference without a report. This check must stand before the
  // next lookup, whose unknown name does report 270.
  EXPECT_TRUE(errors_.errors().empty());
  EXPECT_FALSE(field_ref("GAME_NUMBERS").valid());  // cut to 10 characters: GAME_NUMBE
  EXPECT_EQ(errors_.numbers(), std::vector<int>{270});
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"GAME_NUMBE"});
}

TEST_F(ChessTables, ReindexBlanksTheBufferAndReselectsTheTable) {
  for (int player : {4, 2, 6}) ASSERT_EQ(add_game(player, 1), 0);
  // The appends left CHESS2 on record 3. The reindex takes that position and the buffer away even
  // though another table is selected, so unsaved edits in the buffer would be lost.
  table_select(chess1_);
  ASSERT_EQ(reindex(ch2_), 0);
  EXPECT_EQ(table_name(), std::string("CHESS1.DBF"));
  table_select(chess2_);
  EXPECT_TRUE(is_eof());
  EXPECT_EQ(record_number(), 0);
  expect_sound(ch2_);
}

TEST_F(ChessTables, LocksAndFlushes) {
  ASSERT_EQ(add_game(1, 1), 0);
  EXPECT_EQ(lock_mode(2), 0);
  EXPECT_EQ(lock_mode(0), 2);
  // lock_table() ignores the record number and asks for the whole file; unlock_table() does
  // nothing and returns 0, so the file lock stays.
  EXPECT_EQ(lock_table(1, 1), 0);
  EXPECT_EQ(unlock_table(-1), 0);
  EXPECT_EQ(flush_table(chess2_), 0);
  EXPECT_EQ(flush_table(-1), 0);
  EXPECT_TRUE(errors_.errors().empty());
}

}  // namespace
}  // namespace cb::test
