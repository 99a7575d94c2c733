// Browse and edit over a real table and index: what the screens show and what the files hold
// afterwards.
#include "clubbook/platform/keys.h"
#include "clubbook/ui/tests/browse_test_support.h"

namespace cb::test {
namespace {

const std::vector<GameRow> kThreeGames = {
    {"30", "Leeds", "1.0"}, {"10", "York", "0.5"}, {"20", "Hull", "0.0"}};

TEST_F(BrowseTest, EmptyTableShowsBlankLinesAndAddBlankMakesRecordOne) {
  keys({'a'});
  text("7");
  keys({key::kEnter});
  text("Bath");
  keys({key::kEnter, '1', '.', key::kEnter, 'x'});
  EXPECT_EQ(browse_records(browse_layout(), nullptr), 0);

  // Before the Add every line shows blank fields and a blank mark.
  for (int line = 0; line < kBrowseLines; ++line) {
    EXPECT_EQ(line_at_key(0, line), "               .  ") << line;
  }
  EXPECT_EQ(row_at_key(0, 0), " Help   Modify   Add   Position   Find   Exit");
  // The new record is edited on line 0, then shown there as record 1.
  EXPECT_EQ(backend().cursors_at_keys.at(1).row, kFirstLineRow);
  EXPECT_EQ(line_at_key(waits() - 1, 0), "   7 Bath     1.0 ");
  std::vector<FileRecord> records = file_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mark, ' ');
  EXPECT_EQ(records[0].game_no, "  7");
  EXPECT_EQ(records[0].event, "Bath    ");
  EXPECT_EQ(records[0].result, "1.0");
  EXPECT_EQ(games_in_index_order(), std::vector<std::string>{"  7"});
}

TEST_F(BrowseTest, BrowsingWithoutChangesLeavesTheFileAsItWas) {
  add_games({{"5", "Leeds", ""}, {"6", "", ""}});
  std::string before = read_bytes(table_path());
  keys({key::kDown, key::kPgDn, key::kPgUp, 'e', key::kPgDn, 'z', 't', 'b', 'x'});
  browse_records(browse_layout(), edit_layout());
  EXPECT_EQ(read_bytes(table_path()), before);
}

TEST_F(BrowseTest, PageDownOnAShortTableStopsOnTheLastRecord) {
  add_games(kThreeGames);
  keys({key::kPgDn, key::kPgDn, key::kDown, 'x'});
  browse_records(browse_layout(), nullptr);
  // In GAME_NO order: 10, 20, 30.
  EXPECT_EQ(line_at_key(0, 0), "  10 York     0.5 ");
  EXPECT_EQ(line_at_key(0, 2), "  30 Leeds    1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(0).row, kFirstLineRow);
  EXPECT_EQ(backend().cursors_at_keys.at(1).row, kFirstLineRow + 2);
  // The second Page Down and Down on the last record change nothing.
  EXPECT_EQ(screen_at_key(2), screen_at_key(1));
  EXPECT_EQ(backend().cursors_at_keys.at(2).row, kFirstLineRow + 2);
  EXPECT_EQ(screen_at_key(3), screen_at_key(1));
  EXPECT_EQ(backend().cursors_at_keys.at(3).row, kFirstLineRow + 2);
}

TEST_F(BrowseTest, FindPastTheLastKeyShowsTheEndOfFileBox) {
  add_games(kThreeGames);
  keys({'f'});
  text("999");
  keys({key::kEnter, ' ', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_TRUE(screen_has(1, "Find Index: GAMENO.NDX"));
  std::size_t box = waits() - 2;
  EXPECT_TRUE(screen_has(box, " The end of the file was reached finding data: "));
  EXPECT_TRUE(screen_has(box, "999"));
  // The current record does not change.
  EXPECT_EQ(screen_at_key(waits() - 1), screen_at_key(0));
  EXPECT_EQ(backend().cursors_at_keys.back().row, kFirstLineRow);
}

struct RecordCase {
  const char* typed;
  const char* top_line;  // line 0 afterwards
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class RecordBoxTest : public BrowseTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordBoxTest, MovesOnlyToARecordThatExists) {
  add_games(kThreeGames);
  keys({'r'});
  text(GetParam().typed);
  keys({key::kEnter, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_TRUE(screen_has(1, " Record Number Command "));
  EXPECT_TRUE(screen_has(1, "Records in Database:        3"));
  EXPECT_EQ(line_at_key(waits() - 1, 0), GetParam().top_line);
  EXPECT_EQ(backend().cursors_at_keys.back().row, kFirstLineRow);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordBoxTest,
                         ::testing::Values(RecordCase{"5", "  10 York     0.5 "},
                                           RecordCase{"0", "  10 York     0.5 "},
                                           RecordCase{"-1", "  10 York     0.5 "},
                                           RecordCase{"1", "  30 Leeds    1.0 "},
                                           RecordCase{"3.7", "  20 Hull     0.0 "}));

TEST_F(BrowseTest, SelectIndexThenFind) {
  add_games(kThreeGames);
  index_select(-1);
  go_top();
  // S opens the index menu on the index Find would use; Up, Enter chooses record order and
  // back; then Find 15 in GAME_NO order.
  keys({'s', key::kUp, key::kEnter, 's', key::kDown, key::kEnter, 'f'});
  text("15");
  keys({key::kEnter, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(0, 0), "  30 Leeds    1.0 ");
  EXPECT_EQ(line_at_key(0, 1), "  10 York     0.5 ");
  EXPECT_TRUE(screen_has(1, "GAMENO.NDX"));
  EXPECT_TRUE(screen_has(1, "Record Number Ordering"));
  // After record order was chosen again, the menu starts on it; Down picks the index.
  EXPECT_EQ(line_at_key(3, 0), "  30 Leeds    1.0 ");
  // In GAME_NO order the same record heads the screen, with nothing after it.
  EXPECT_EQ(line_at_key(6, 0), "  30 Leeds    1.0 ");
  EXPECT_EQ(line_at_key(6, 1), "               .  ");
  // 20 is the first game number not below 15.
  EXPECT_EQ(line_at_key(waits() - 1, 0), "  20 Hull     0.0 ");
  EXPECT_EQ(line_at_key(waits() - 1, 1), "  30 Leeds    1.0 ");
  EXPECT_EQ(index_selected(), index_);
}

// Game 30 is record 1: on line 2 in GAME_NO order, it has no record before it in record
// order, so it moves up to line 0 and stays the record the commands act on.
TEST_F(BrowseTest, OrderChangeKeepsTheCurrentRecordWhenFewerRecordsComeBeforeIt) {
  add_games(kThreeGames);
  keys({key::kDown, key::kDown, 's', 'r', 'd', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(2, 2), "  30 Leeds    1.0 ");
  EXPECT_EQ(line_at_key(4, 0), "  30 Leeds    1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(4).row, kFirstLineRow);
  std::vector<FileRecord> records = file_records();
  EXPECT_EQ(records[0].mark, '*');
  EXPECT_EQ(records[2].mark, ' ');
}

// Game 30 on line 2 becomes game 5, the first in GAME_NO order: it stays current on line 0.
TEST_F(BrowseTest, ModifiedKeyThatMovesTheRecordUpKeepsItCurrent) {
  add_games(kThreeGames);
  keys({key::kDown, key::kDown, 'm', key::kCtrlY, '5', key::kCtrlW, 'd', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(waits() - 1, 0), "*  5 Leeds    1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.back().row, kFirstLineRow);
  std::vector<FileRecord> records = file_records();
  EXPECT_EQ(records[0].mark, '*');
  EXPECT_EQ(records[2].mark, ' ');
}

TEST_F(BrowseTest, EOnlyOnTheBrowseScreenAndZOnlyOnTheEditScreen) {
  add_games(kThreeGames);
  keys({'z', 'e', 'e', 'z', 'x'});
  browse_records(browse_layout(), edit_layout());
  EXPECT_EQ(row_at_key(0, 0), " Help   Modify   Add   Position   Find   Edit     Exit");
  EXPECT_EQ(screen_at_key(1), screen_at_key(0));
  EXPECT_EQ(row_at_key(2, 0), " Help   Modify   Add   Position   Find   Browse   Exit");
  EXPECT_EQ(row_at_key(2, kDataTop + 1), "  Game number   10");
  EXPECT_EQ(screen_at_key(3), screen_at_key(2));
  EXPECT_EQ(screen_at_key(4), screen_at_key(0));
}

TEST_F(BrowseTest, EditOnlyBrowseHasNoSwitchAndEAndZDoNothing) {
  add_games(kThreeGames);
  keys({'e', 'z', key::kPgDn, 'x'});
  edit_records(nullptr, edit_layout());
  EXPECT_EQ(row_at_key(0, 0), " Help   Modify   Add   Position   Find   Exit");
  EXPECT_EQ(screen_at_key(1), screen_at_key(0));
  EXPECT_EQ(screen_at_key(2), screen_at_key(0));
  // Page Down on the edit screen shows the next record.
  EXPECT_EQ(row_at_key(3, kDataTop + 1), "  Game number   20");
}

TEST_F(BrowseTest, EscInTheBarDoesNothingAndLettersGoToAnOpenPulldown) {
  add_games(kThreeGames);
  // Esc in the bar; Right to Modify, Enter opens its pull-down, D there is "Delete Record";
  // Esc closes the pull-down only, Esc in the bar again nothing; U with the bar active
  // undeletes.
  keys({key::kEsc, key::kRight, key::kEnter, 'd', key::kEsc, key::kEsc, 'u', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(screen_at_key(1), screen_at_key(0));
  EXPECT_TRUE(screen_has(3, "Modify Record"));
  EXPECT_TRUE(screen_has(4, "Modify Record"));
  EXPECT_FALSE(screen_has(5, "Modify Record"));
  EXPECT_EQ(line_at_key(5, 0), "* 10 York     0.5 ");
  EXPECT_EQ(screen_at_key(6), screen_at_key(5));
  EXPECT_EQ(line_at_key(7, 0), "  10 York     0.5 ");
  std::vector<FileRecord> records = file_records();
  EXPECT_EQ(records[1].mark, ' ');
}

TEST_F(BrowseTest, DeleteMarkIsOnTheFileAtOnce) {
  add_games(kThreeGames);
  keys({key::kDown, 'd', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(2, 1), "* 20 Hull     0.0 ");
  EXPECT_EQ(file_records()[2].mark, '*');
}

// Modify and Add raise the data window from under the bar; a mark written just before must
// still be on the screen then, not the data window's older image.
TEST_F(BrowseTest, DeleteMarkStaysWhileTheRecordIsThenEdited) {
  add_games(kThreeGames);
  keys({'d', 'm', key::kEsc, 'u', 'a', key::kEsc, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(2, 0), "* 10 York     0.5 ");
  EXPECT_EQ(line_at_key(4, 0), "  10 York     0.5 ");
  EXPECT_EQ(line_at_key(5, 0), "  10 York     0.5 ");
}

std::vector<GameRow> nine_games() {
  std::vector<GameRow> rows;
  for (int n = 1; n <= 9; ++n) rows.push_back({std::to_string(n), "E" + std::to_string(n), "1.0"});
  return rows;
}

TEST_F(BrowseTest, ModifyEndedByPageDownWritesTheRecordAndPagesDown) {
  add_games(kThreeGames);
  keys({'m', key::kEnter});
  text("Bradford");
  keys({key::kPgDn, 'x'});
  browse_records(browse_layout(), nullptr);
  // While it is edited the record's fields are in 0x70, the rest of the line as it was.
  EXPECT_EQ(backend().screens_at_keys.at(1).attr_at(kFirstLineRow, 6), 0x70);
  EXPECT_EQ(backend().screens_at_keys.at(1).attr_at(kFirstLineRow + 1, 6), 0x07);
  EXPECT_EQ(line_at_key(waits() - 1, 0), "  10 Bradford 0.5 ");
  EXPECT_EQ(backend().screens_at_keys.back().attr_at(kFirstLineRow, 6), 0x07);
  EXPECT_EQ(backend().cursors_at_keys.back().row, kFirstLineRow + 2);
  EXPECT_EQ(file_records()[1].event, "Bradford");
}

TEST_F(BrowseTest, ModifiedKeyIsInTheIndexAtOnce) {
  add_games(kThreeGames);
  keys({'m', key::kCtrlY, '4', '0', key::kEnter, key::kCtrlW, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(file_records()[1].game_no, " 40");
  EXPECT_EQ(games_in_index_order(), (std::vector<std::string>{" 20", " 30", " 40"}));
}

TEST_F(BrowseTest, EscWhileModifyingDropsTheChanges) {
  add_games(kThreeGames);
  std::string before = read_bytes(table_path());
  keys({'m', '9', '9', key::kEnter, 'Q', key::kEsc, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(line_at_key(waits() - 1, 0), "  10 York     0.5 ");
  EXPECT_EQ(read_bytes(table_path()), before);
}

TEST_F(BrowseTest, AltAWhileAddingAppendsAndStartsTheNextRecord) {
  keys({'a', '5', key::kEnter, 'E', key::alt('A'), '6', key::kCtrlW, 'x'});
  browse_records(browse_layout(), nullptr);
  // The second new record is edited on the line after the first.
  EXPECT_EQ(backend().cursors_at_keys.at(5).row, kFirstLineRow + 1);
  EXPECT_EQ(line_at_key(waits() - 1, 0), "   5 E         .  ");
  EXPECT_EQ(line_at_key(waits() - 1, 1), "   6           .  ");
  std::vector<FileRecord> records = file_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].event, "E       ");
  EXPECT_EQ(records[1].game_no, "  6");
  EXPECT_EQ(games_in_index_order(), (std::vector<std::string>{"  5", "  6"}));
}

TEST_F(BrowseTest, AddCopyAppendsTheCurrentRecordAgain) {
  add_games(kThreeGames);
  keys({'c', key::kCtrlW, 'x'});
  browse_records(browse_layout(), nullptr);
  std::vector<FileRecord> records = file_records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].game_no, " 10");
  EXPECT_EQ(records[3].event, "York    ");
  // In GAME_NO order the copy stands next to its original.
  EXPECT_EQ(line_at_key(waits() - 1, 0), "  10 York     0.5 ");
  EXPECT_EQ(line_at_key(waits() - 1, 1), "  10 York     0.5 ");
  EXPECT_EQ(line_at_key(waits() - 1, 2), "  20 Hull     0.0 ");
}

TEST_F(BrowseTest, DownOnTheLastLineScrollsAndBottomPutsTheLastRecordOnTheLastLine) {
  add_games(nine_games());
  keys({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, 't',
        'b', key::kUp, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(backend().cursors_at_keys.at(6).row, kFirstLineRow + 6);
  EXPECT_EQ(line_at_key(6, 0), "   1 E1       1.0 ");
  // The seventh Down scrolls by one: record 8 appears on the last line.
  EXPECT_EQ(line_at_key(7, 0), "   2 E2       1.0 ");
  EXPECT_EQ(line_at_key(7, 6), "   8 E8       1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(7).row, kFirstLineRow + 6);
  EXPECT_EQ(line_at_key(8, 0), "   1 E1       1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(8).row, kFirstLineRow);
  EXPECT_EQ(line_at_key(9, 6), "   9 E9       1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(9).row, kFirstLineRow + 6);
  EXPECT_EQ(backend().cursors_at_keys.at(10).row, kFirstLineRow + 5);
}

TEST_F(BrowseTest, HelpShowsTheCommandKeysAndPutsTheScreenBack) {
  add_games(kThreeGames);
  keys({'h', ' ', 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_TRUE(screen_has(1, " Help "));
  EXPECT_TRUE(screen_has(1, "X  Exit."));
  EXPECT_TRUE(screen_has(1, "<Up or Down Arrow>  Move to the previous/next record."));
  EXPECT_EQ(screen_at_key(2), screen_at_key(0));
}

TEST_F(BrowseTest, BrowseEndsWithAClearedScreenAndItsOrderKept) {
  add_games(kThreeGames);
  keys({key::alt('X')});
  EXPECT_EQ(browse_records(browse_layout(), nullptr), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(index_selected(), index_);
  EXPECT_EQ(lock_mode(0), 0) << "the lock mode in force before the browse comes back";
}

TEST_F(BrowseTest, ARefusedKeyKeepsTheUserInTheRecord) {
  add_games(kThreeGames);
  ASSERT_EQ(create_index(dir_ + "/UNIQUE.NDX", "GAME_NO", true, 8, true), 0);
  int unique = index_open(dir_ + "/UNIQUE");
  ASSERT_GE(reindex(unique), 0);
  index_select(index_);
  go_top();
  // Game 10 becomes 20, which the unique index refuses; the user is still in the record and
  // makes it 25.
  keys({'m', key::kCtrlY, '2', '0', key::kCtrlW, key::kCtrlY, '2', '5', key::kCtrlW, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(errors_, std::vector<int>{340});
  errors_.clear();
  EXPECT_EQ(backend().cursors_at_keys.at(5).row, kFirstLineRow);
  EXPECT_EQ(file_records()[1].game_no, " 25");
  EXPECT_EQ(games_in_index_order(), (std::vector<std::string>{" 20", " 25", " 30"}));
}

TEST_F(BrowseTest, PulldownsLeaveNothingBehindAcrossAnOrderChangeAndASwitch) {
  add_games(kThreeGames);
  keys({'e', key::kRight, key::kRight, key::kRight, key::kRight, key::kEnter, key::kDown,
        key::kEnter, key::kUp, key::kEnter, key::kEsc, 'z', 'x'});
  browse_records(browse_layout(), edit_layout());
  for (int r = 1; r < 25; ++r) {
    EXPECT_EQ(row_at_key(waits() - 1, r).find("Select Record"), std::string::npos) << r;
  }
  EXPECT_EQ(line_at_key(waits() - 1, 0), "  10 York     0.5 ");
}

TEST_F(BrowseTest, PageKeysMoveToTheEdgeLineFirstAndThenByAScreen) {
  add_games(nine_games());
  keys({key::kPgDn, key::kPgDn, key::kPgUp, key::kPgUp, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(backend().cursors_at_keys.at(1).row, kFirstLineRow + 6);
  // The second Page Down pages: the last record stays on the same line.
  EXPECT_EQ(line_at_key(2, 0), "   3 E3       1.0 ");
  EXPECT_EQ(line_at_key(2, 6), "   9 E9       1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(2).row, kFirstLineRow + 6);
  EXPECT_EQ(backend().cursors_at_keys.at(3).row, kFirstLineRow);
  EXPECT_EQ(line_at_key(3, 0), "   3 E3       1.0 ");
  // Page Up on line 0 goes back a screen, stopping at the first record.
  EXPECT_EQ(line_at_key(4, 0), "   1 E1       1.0 ");
  EXPECT_EQ(backend().cursors_at_keys.at(4).row, kFirstLineRow);
}

TEST_F(BrowseTest, UpAndDownOnTheEditScreenShowThePreviousAndNextRecord) {
  add_games(kThreeGames);
  keys({key::kDown, key::kDown, key::kDown, key::kUp, 'x'});
  edit_records(browse_layout(), edit_layout());
  EXPECT_EQ(row_at_key(1, kDataTop + 1), "  Game number   20");
  EXPECT_EQ(row_at_key(2, kDataTop + 1), "  Game number   30");
  EXPECT_EQ(row_at_key(3, kDataTop + 1), "  Game number   30");
  EXPECT_EQ(row_at_key(4, kDataTop + 1), "  Game number   20");
}

}  // namespace
}  // namespace cb::test
