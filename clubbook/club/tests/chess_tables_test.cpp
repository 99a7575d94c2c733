/*
 * Checks what opening the chess tables leaves behind: table and index numbers, field references,
 * the selected index and the reported errors. One test opens the complete set; the other two first
 * delete a table file and then check which references are invalid and which still point to their
 * own table. Each test opens the tables itself, because the fixture only prepares the store.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

class ChessTablesTest : public CoreTest {
 protected:
  // The base class sets up first, since club_store_start() runs on top of what it prepares.
  void SetUp() override {
    CoreTest::SetUp();
    club_store_start();
  }
};

std::string name_of(FieldRef field) {
  return field_descriptor(field).name;
}

TEST_F(ChessTablesTest, TakesEveryReferenceAndLeavesClubGamesInGameNumberOrder) {
  ErrorRecorder errors;
  chess_tables_open();
  const ChessTables& t = chess_tables();
  EXPECT_TRUE(errors.errors().empty());
  EXPECT_EQ(index_name(t.ch1), std::string("CH1.NDX"));
  EXPECT_EQ(index_name(t.ch4), std::string("CH4.NDX"));
  table_select(t.chess2);
  // The club table has two indexes, ch2 and ch3, so this tells which of them was left in control.
  EXPECT_EQ(index_selected(), t.ch3);
  EXPECT_EQ(table_name(), std::string("CHESS2.DBF"));

  struct Case {
    FieldRef field;
    int table;
    const char* name;
  };
  // The nine personal field names also occur in the club table, so a name alone cannot show that a
  // reference is right; each case therefore gives its table too.
  const Case cases[] = {
      {t.options.option, t.chess1, "OPTION"}, {t.options.from_no, t.chess1, "FROM_NO"},
      {t.options.to_no, t.chess1, "TO_NO"},   {t.options.page, t.chess1, "PAGE"},
      {t.options.pause, t.chess1, "PAUSE"},   {t.options.reptype, t.chess1, "REPTYPE"},
      {t.options.yourn, t.chess1, "YOURN"},   {t.options.movement, t.chess1, "MOVEMENT"},
      {t.club.player, t.chess2, "PLAYER"},    {t.club.name, t.chess2, "NAME"},
      {t.club.game_no, t.chess2, "GAME_NO"},  {t.club.date, t.chess2, "DATE"},
      {t.club.event, t.chess2, "EVENT"},      {t.club.white, t.chess2, "WHITE"},
      {t.club.black, t.chess2, "BLACK"},      {t.club.grade, t.chess2, "GRADE"},
      {t.club.result, t.chess2, "RESULT"},    {t.club.moves, t.chess2, "MOVES"},
      {t.club.notes, t.chess2, "NOTES"},      {t.personal.game_no, t.chess3, "GAME_NO"},
      {t.personal.date, t.chess3, "DATE"},    {t.personal.event, t.chess3, "EVENT"},
      {t.personal.white, t.chess3, "WHITE"},  {t.personal.black, t.chess3, "BLACK"},
      {t.personal.grade, t.chess3, "GRADE"},  {t.personal.result, t.chess3, "RESULT"},
      {t.personal.moves, t.chess3, "MOVES"},  {t.personal.notes, t.chess3, "NOTES"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.table, c.table) << c.name;
    EXPECT_EQ(name_of(c.field), c.name);
  }
}

TEST_F(ChessTablesTest, MissingClubGamesShowsItsErrorsAndOpensTheRest) {
  // The file has to go before chess_tables_open(), which is the call that meets its absence.
  std::remove("CHESS2.DBF");
  ErrorRecorder errors;
  chess_tables_open();
  const ChessTables& t = chess_tables();
  // An ASSERT, because front() on an empty list would be undefined.
  ASSERT_FALSE(errors.errors().empty());
  EXPECT_EQ(errors.errors().front().number, 120);
  ASSERT_FALSE(errors.errors().front().texts.empty());
  EXPECT_NE(errors.errors().front().texts[0].find("CHESS2.DBF"), std::string::npos);
  EXPECT_EQ(t.chess2, -1);
  EXPECT_FALSE(t.club.player.valid());
  EXPECT_FALSE(t.club.name.valid());
  // The club field names are looked up in the options table, which was left selected, and
  // fail one by one with 270 and their name, after the errors of the index opens.
  std::vector<std::string> unrecognized;
  // The field's name is taken from the last text of each 270 error.
  for (const ReportedError& e : errors.errors()) {
    if (e.number == 270 && !e.texts.empty()) unrecognized.push_back(e.texts.back());
  }
  const std::vector<std::string> club_names = {"PLAYER", "NAME",  "GAME_NO", "DATE",
                                               "EVENT",  "WHITE", "BLACK",   "GRADE",
                                               "RESULT", "MOVES", "NOTES"};
  // Guards the iterator arithmetic below: with fewer than eleven names, end() minus eleven would
  // point before the start of the vector.
  ASSERT_GE(unrecognized.size(), club_names.size());
  // Only the last eleven are compared, in order, since index errors with the same number may come
  // before them.
  EXPECT_EQ(std::vector<std::string>(unrecognized.end() - club_names.size(), unrecognized.end()),
            club_names);
  // The failure stays with the club table: the personal games, opened later, still get a table and
  // references into it.
  EXPECT_GE(t.chess3, 0);
  EXPECT_TRUE(t.personal.notes.valid());
  EXPECT_EQ(t.personal.notes.table, t.chess3);
}

// The club games stay selected when the personal games cannot be opened, and they have a
// GAME_NO: the personal index and references must not land on them.
TEST_F(ChessTablesTest, MissingPersonalGamesLeavesTheirIndexClosedAndTheClubGamesAlone) {
  std::remove("CHESS3.DBF");
  ErrorRecorder errors;
  chess_tables_open();
  const ChessTables& t = chess_tables();
  ASSERT_FALSE(errors.errors().empty());
  EXPECT_EQ(errors.errors().front().number, 120);
  EXPECT_EQ(t.chess3, -1);
  EXPECT_EQ(t.ch4, -1);
  // Asks the store by name as well, because a ch4 of -1 alone would not show that no such index is
  // open.
  EXPECT_EQ(index_find("CH4"), -1);
  table_select(t.chess2);
  // The exact list matters: a CH4 opened on the selected club table by mistake would appear here
  // as a third entry.
  EXPECT_EQ(table_indexes(), (std::vector<int>{t.ch2, t.ch3}));
  EXPECT_FALSE(t.personal.game_no.valid());
  EXPECT_FALSE(t.personal.notes.valid());
  // The club reference must still name its own table after the personal lookups have failed.
  EXPECT_EQ(t.club.game_no.table, t.chess2);
}

}  // namespace
}  // namespace cb::test
