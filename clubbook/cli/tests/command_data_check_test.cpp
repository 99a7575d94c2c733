// check --data run as a script runs it: the real binary on a club whose games hold every kind of
// fault a grade can rest on, each found with its exact line, in text, CSV and JSON; a deleted
// record is not checked; the check reads only.
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

// Expected output sits beside the data that causes it: each row of the two arrays is one record to
// append and, in found, the exact text the program must print for it. make_faulty_club writes the
// rows through the store before each test, and expected_lines joins their findings in the same
// order, so a row's place in its array is its record number in the messages. Inserting or moving a
// row therefore changes the numbers quoted in later rows. The tables are closed again before the
// binary runs, because it needs their locks.
struct ClubGame {
  const char* deleted;  // "*" for a record bearing the deletion mark
  const char* player;
  const char* name;
  const char* game_no;
  // YYYYMMDD, or "" for a blank date. Being plain text, it can also hold a day that does not
  // exist, such as 19910231.
  const char* date;
  const char* event;
  const char* grade;
  const char* result;
  const char* found;  // the lines check --data gives for the record ("" for none)
};

// Row 11 bears the deletion mark. Its blank DATE and GRADE, its RESULT of 2 and its odd name would
// all be findings otherwise, and its name is not held against record 12 either. Records 3 and 6
// share player and game number but not the date, so they give a repeated number and not "the same
// game".
const ClubGame kClubGames[] = {
    {"", "1", "Ann Whitlow", "1", "19900901", "Fenwick", "142", "1.0", ""},
    {"", "1", "Ann Whitlaw", "2", "19900908", "Hillcrest", "150", "0.0",
     "CHESS2.DBF: record 2: player 1 is \"Ann Whitlaw\" here, \"Ann Whitlow\" in record 1\n"},
    {"", "2", "Bob Ash", "1", "19900901", "Abbey Road", "120", "2.0",
     "CHESS2.DBF: record 3: RESULT 2 is not 1, 0.5 or 0\n"},
    {"", "2", "Bob Ash", "2", "19900902", "Abbey Road", "", "",
     "CHESS2.DBF: record 4: GRADE is blank\nCHESS2.DBF: record 4: RESULT is blank\n"},
    {"", "2", "Bob Ash", "3", "", "Abbey Road", "130", "0.5",
     "CHESS2.DBF: record 5: DATE is blank\n"},
    {"", "2", "Bob Ash", "1", "19900915", "Old Quarry", "125", "1.0",
     "CHESS2.DBF: record 6: game 1 of player 2 is also record 3\n"},
    {"", "1", "Ann Whitlow", "3", "19900901", "Fenwick", "142", "1.0",
     "CHESS2.DBF: record 7: the same game as record 1\n"},
    {"", "3", "Cy Rook", "1", "22070301", "Marlow Town", "100", "0.5",
     "CHESS2.DBF: record 8: DATE 2207-03-01 is in the future\n"},
    {"", "3", "Cy Rook", "2", "19910231", "Marlow Town", "100", "0.5",
     "CHESS2.DBF: record 9: DATE 1991-02-31 is not a date\n"},
    {"", "", "Nobody", "1", "19910301", "Stoneleigh", "90", "1.0",
     "CHESS2.DBF: record 10: PLAYER is blank\n"},
    {"*", "3", "Cy Rook Old", "2", "", "Marlow Town", "", "2.0", ""},
    {"", "3", "Cy Rook", "", "19910302", "Stoneleigh", "110", "0.0",
     "CHESS2.DBF: record 12: GAME_NO is blank\n"},
    {"", "3", "Cy Rook", "4", "19910303", "Stoneleigh", "110", "0.3",
     "CHESS2.DBF: record 13: RESULT 0.3 is not 1, 0.5 or 0\n"},
};

// A personal record has no PLAYER or NAME, so its game number must be unique in the whole table,
// where a club game's number need only be unique for its player.
struct PersonalGame {
  const char* game_no;
  const char* date;
  const char* event;
  const char* grade;
  const char* result;
  const char* found;
};

// The same personal game is told by DATE, EVENT, WHITE, BLACK and RESULT: another grade
// typed for it does not make it another game.
const PersonalGame kPersonalGames[] = {
    {"1", "19910101", "County", "150", "1.0", ""},
    {"1", "19910105", "League", "140", "0.5", "CHESS3.DBF: record 2: game 1 is also record 1\n"},
    {"2", "19910101", "County", "155", "1.0", "CHESS3.DBF: record 3: the same game as record 1\n"},
    {"", "", "Friendly", "120", "0.0",
     "CHESS3.DBF: record 4: GAME_NO is blank\nCHESS3.DBF: record 4: DATE is blank\n"},
};

// The files are made in the current directory while the tests name dir_.path(), so both must be
// the same folder by now. An ASSERT that fails here only leaves this function, but since SetUp
// calls it, GoogleTest then skips the test body.
void make_faulty_club() {
  ASSERT_EQ(create_chess_files(".", {1991, 1, 1}), 0);
  club_open();
  table_select(chess_tables().chess1);
  append_options_record("Sec Retary");
  table_select(chess_tables().chess2);
  for (const ClubGame& g : kClubGames) {
    append_values({{"PLAYER", g.player},
                   {"NAME", g.name},
                   {"GAME_NO", g.game_no},
                   {"DATE", g.date},
                   {"EVENT", g.event},
                   {"WHITE", "W.Hite"},
                   {"BLACK", "B.Lack"},
                   {"GRADE", g.grade},
                   {"RESULT", g.result}});
    if (*g.deleted) {
      // The record just appended is the last one, so record_count() is its number.
      ASSERT_EQ(delete_record(record_count()), 0);
    }
  }
  table_select(chess_tables().chess3);
  for (const PersonalGame& g : kPersonalGames) {
    append_values({{"GAME_NO", g.game_no},
                   {"DATE", g.date},
                   {"EVENT", g.event},
                   {"WHITE", "A.Merriman"},
                   {"BLACK", "T.Dawlish"},
                   {"GRADE", g.grade},
                   {"RESULT", g.result}});
  }
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

// Club findings come before personal ones, each in record order. The result is compared as a
// whole, so the order counts as much as the wording.
std::string expected_lines() {
  std::string lines;
  for (const ClubGame& g : kClubGames) lines += g.found;
  for (const PersonalGame& g : kPersonalGames) lines += g.found;
  return lines;
}

class CommandDataCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { make_faulty_club(); }

  // Taken by value, so that -C and the folder can be put in front of the subcommand without
  // touching the caller's list.
  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }

  ScratchDirectory dir_;
};

TEST_F(CommandDataCheckTest, EveryFaultIsOneExactLineAndTheFilesStayAsTheyWere) {
  auto before = tree_bytes(dir_.path());
  ProgramRun run = clubbook({"check", "--data"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, expected_lines());
  EXPECT_EQ(tree_bytes(dir_.path()), before);
}

TEST_F(CommandDataCheckTest, WithoutDataTheIndexCheckAloneFindsNothing) {
  ProgramRun run = clubbook({"check"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(CommandDataCheckTest, AsCsvAndJsonOnStandardOutput) {
  ProgramRun csv = clubbook({"check", "--data", "--format", "csv"});
  EXPECT_EQ(csv.exit_code, 1);
  EXPECT_EQ(csv.err, "");
  std::string lines = csv.out;
  // The inner find stops at the end of the header, the outer one at the end of the first finding,
  // and the last + 1 keeps that line end: exactly two lines are compared.
  EXPECT_EQ(lines.substr(0, lines.find('\n', lines.find('\n') + 1) + 1),
            "file,record,problem\n"
            "CHESS2.DBF,2,\"player 1 is \"\"Ann Whitlaw\"\" here, \"\"Ann Whitlow\"\" in record "
            "1\"\n");
  EXPECT_NE(lines.find("\nCHESS2.DBF,3,\"RESULT 2 is not 1, 0.5 or 0\"\n"), std::string::npos);
  EXPECT_NE(lines.find("\nCHESS3.DBF,4,DATE is blank\n"), std::string::npos);
  const std::string text = expected_lines();
  // One line for each finding and one for the header: the rows above give 12 club and 4 personal
  // findings, so 17 line ends.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'),
            std::count(text.begin(), text.end(), '\n') + 1);

  ProgramRun json = clubbook({"check", "--data", "--format", "json"});
  EXPECT_EQ(json.exit_code, 1);
  // Just the start is compared. It ends with the comma after the second finding, so a third has to
  // follow.
  const std::string head = R"({
  "findings": [
    {
      "file": "CHESS2.DBF",
      "record": 2,
      "problem": "player 1 is \"Ann Whitlaw\" here, \"Ann Whitlow\" in record 1"
    },
    {
      "file": "CHESS2.DBF",
      "record": 3,
      "problem": "RESULT 2 is not 1, 0.5 or 0"
    },
)";
  EXPECT_EQ(json.out.substr(0, head.size()), head);
}

// An index problem is a finding of its own beside the data's, its record given where it has one.
TEST_F(CommandDataCheckTest, IndexProblemsComeFirstInEveryForm) {
  // The player of record 12 changed without CH2 knowing: its key differs from its expression.
  club_session_start();
  table_open("CHESS2");  // no index open: the change goes to the table alone
  go_record(12);
  put_values({{"PLAYER", "9"}});
  ASSERT_EQ(write_record(12), 0);
  ASSERT_EQ(close_all(), 0);
  store_reset();
  ProgramRun json = clubbook({"check", "--format", "json"});
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.out, R"({
  "findings": [
    {
      "file": "CH2.NDX",
      "record": 12,
      "problem": "key differs from its expression"
    }
  ]
}
)");
  // Only the first line is compared, because the faults planted in the data follow it.
  ProgramRun text = clubbook({"check", "--data"});
  EXPECT_EQ(text.err.substr(0, text.err.find('\n') + 1),
            "CH2.NDX: record 12: key differs from its expression\n");
}

TEST_F(CommandDataCheckTest, TheExampleClubsMistypedResultIsItsOneFinding) {
  // The example folder is read in place, not from a scratch copy, which is acceptable only as long
  // as check writes nothing.
  ProgramRun run = run_clubbook({"-C", EXAMPLE_DATA_DIR, "check", "--data"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "CHESS2.DBF: record 50: RESULT 2 is not 1, 0.5 or 0\n");
}

}  // namespace
}  // namespace cb::test
