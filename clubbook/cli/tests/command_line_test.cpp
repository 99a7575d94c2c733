// The command line run as a script runs it: the real binary, with no terminal, on a scratch
// club. The grading list against figures worked out by hand; usage errors, unusable folders and
// tables; check, which changes no byte; reindex.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/club_games.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

struct Game {
  const char* deleted;  // "*" for a game bearing the deletion mark
  const char* player;
  const char* name;
  const char* date;
  const char* grade;
  const char* result;
};

// Movement 50 in the options record. Each game's score: the grade + 50 for a win, - 50 for a
// loss, the grade for a draw and for an input error.
const Game kGames[] = {
    // Player 1, "Ann Brontë" (0x89 is ë): 100 + 50 = 150, 120 - 50 = 70, 110: 330 / 3 = 110.
    {"", "1", "Ann Bront\x89", "20200105", "100", "1.0"},
    {"", "1", "Ann Bront\x89", "20200201", "120", "0.0"},
    {"", "1", "Ann Bront\x89", "20200229", "110", "0.5"},
    // Player 2: 80 + 50 = 130, 90: 220 / 2 = 110, tied with player 1. The deleted win (250)
    // is left out.
    {"", "2", "Bob Ash", "20200201", "80", "1.0"},
    {"*", "2", "Bob Ash", "20200210", "200", "1.0"},
    {"", "2", "Bob Ash", "20200315", "90", "0.5"},
    // Player 3: an input error (2.0) scores as a draw, 150; a win 100 + 50: 300 / 2 = 150.
    {"", "3", "Cy, \"Rook\"", "20200115", "150", "2.0"},
    {"", "3", "Cy, \"Rook\"", "20200220", "100", "1.0"},
    // Player 4: one loss with a blank date, 60 - 50 = 10.
    {"", "4", "Dee", "", "60", "0.0"},
    // Player 5: a draw against grade 0: a gradings total of 0 prints no grade.
    {"", "5", "Eve", "20200301", "0", "0.5"},
    // Player 6: draws 101 and 100: 100.5, printed 100 (half to even).
    {"", "6", "Fay", "20200101", "101", "0.5"},
    {"", "6", "Fay", "20200102", "100", "0.5"},
    // Player 7: draws 101 and 102: 101.5, printed 102.
    {"", "7", "Gil", "20200103", "101", "0.5"},
    {"", "7", "Gil", "20200104", "102", "0.5"},
    // Player 0 is no player.
    {"", "0", "Nobody", "20200210", "100", "1.0"},
};

void make_grading_club() {
  std::vector<ClubGame> games;
  for (const Game& g : kGames) {
    games.push_back({g.player, g.name, g.date, g.grade, g.result, *g.deleted != '\0'});
  }
  write_club_games(games);
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { make_grading_club(); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }

  ScratchDirectory dir_;
};

// Rating: 7.5 x the grade as printed + 700, rounded half to even: 110 -> 1525, 150 -> 1825,
// 100.5 -> 100 -> 1450, 101.5 -> 102 -> 1465, 10 -> 775.
TEST_F(CommandLineTest, GradesAsCsvBestFirstWithCompetitionRanks) {
  ProgramRun run = clubbook({"grades", "--format", "csv"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "rank,player,name,games,won,lost,drawn,errors,grade,rating\n"
            "1,3,\"Cy, \"\"Rook\"\"\",2,1,0,0,1,150,1825\n"
            "2,1,Ann Brontë,3,1,1,1,0,110,1525\n"
            "2,2,Bob Ash,2,1,0,1,0,110,1525\n"
            "4,7,Gil,2,0,0,2,0,102,1465\n"
            "5,6,Fay,2,0,0,2,0,100,1450\n"
            "6,4,Dee,1,0,1,0,0,10,775\n"
            "7,5,Eve,1,0,0,1,0,,\n");
}

// Movement 40: player 1 140 + 80 + 110 = 330 / 3 = 110 (1525); player 2 120 + 90 = 210 / 2 =
// 105 (1487.5 -> 1488); player 3 150 + 140 = 290 / 2 = 145 (1787.5 -> 1788); player 4 60 - 40
// = 20 (850).
TEST_F(CommandLineTest, GradesWithAnotherMovement) {
  ProgramRun run = clubbook({"grades", "--movement", "40", "--format", "csv"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "rank,player,name,games,won,lost,drawn,errors,grade,rating\n"
            "1,3,\"Cy, \"\"Rook\"\"\",2,1,0,0,1,145,1788\n"
            "2,1,Ann Brontë,3,1,1,1,0,110,1525\n"
            "3,2,Bob Ash,2,1,0,1,0,105,1488\n"
            "4,7,Gil,2,0,0,2,0,102,1465\n"
            "5,6,Fay,2,0,0,2,0,100,1450\n"
            "6,4,Dee,1,0,1,0,0,20,850\n"
            "7,5,Eve,1,0,0,1,0,,\n");
}

// February 2020, both ends inclusive: player 1 70 + 110 = 180 / 2 = 90 (1375); player 2 130
// (1675); player 3 150 (1825). Player 4's blank date counts nowhere; the others played outside.
TEST_F(CommandLineTest, GradesInsideADateWindowAsJson) {
  ProgramRun run =
      clubbook({"grades", "--since", "01/02/2020", "--until", "29/02/2020", "--format", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, R"({
  "movement": 50,
  "since": "2020-02-01",
  "until": "2020-02-29",
  "players": [
    {
      "rank": 1,
      "player": 3,
      "name": "Cy, \"Rook\"",
      "games": 1,
      "won": 1,
      "lost": 0,
      "drawn": 0,
      "errors": 0,
      "grade": 150,
      "rating": 1825
    },
    {
      "rank": 2,
      "player": 2,
      "name": "Bob Ash",
      "games": 1,
      "won": 1,
      "lost": 0,
      "drawn": 0,
      "errors": 0,
      "grade": 130,
      "rating": 1675
    },
    {
      "rank": 3,
      "player": 1,
      "name": "Ann Brontë",
      "games": 2,
      "won": 0,
      "lost": 1,
      "drawn": 1,
      "errors": 0,
      "grade": 90,
      "rating": 1375
    }
  ]
}
)");
}

TEST_F(CommandLineTest, GradesAsAnAlignedTableWithNullsInJson) {
  ProgramRun text = clubbook({"grades", "--until", "31/12/2019"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "Rank Player  Name            Games  Won Lost Drawn Errors Grade Rating\n");

  ProgramRun table = clubbook({"grades", "--since", "01/03/2020"});
  EXPECT_EQ(table.out,
            "Rank Player  Name            Games  Won Lost Drawn Errors Grade Rating\n"
            "   1      2  Bob Ash             1    0    0     1      0    90   1375\n"
            "   2      5  Eve                 1    0    0     1      0             \n");

  ProgramRun json = clubbook({"grades", "--since", "01/03/2020", "--format", "json"});
  EXPECT_NE(json.out.find("\"until\": null"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"grade\": null,\n      \"rating\": null"), std::string::npos);
}

// With a minimum of 3 games only player 1 is listed first; the others follow, best first among
// themselves and ranked on, each marked.
TEST_F(CommandLineTest, PlayersWithFewerGamesThanTheMinimumFollowMarkedProvisional) {
  ProgramRun csv = clubbook({"grades", "--min-games", "3", "--format", "csv"});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "rank,player,name,games,won,lost,drawn,errors,grade,rating,provisional\n"
            "1,1,Ann Brontë,3,1,1,1,0,110,1525,\n"
            "2,3,\"Cy, \"\"Rook\"\"\",2,1,0,0,1,150,1825,1\n"
            "3,2,Bob Ash,2,1,0,1,0,110,1525,1\n"
            "4,7,Gil,2,0,0,2,0,102,1465,1\n"
            "5,6,Fay,2,0,0,2,0,100,1450,1\n"
            "6,4,Dee,1,0,1,0,0,10,775,1\n"
            "7,5,Eve,1,0,0,1,0,,,1\n");

  ProgramRun text = clubbook({"grades", "--min-games", "2", "--since", "01/01/2020"});
  EXPECT_EQ(text.out,
            "Rank Player  Name            Games  Won Lost Drawn Errors Grade Rating  P\n"
            "   1      3  Cy, \"Rook\"          2    1    0     0      1   150   1825\n"
            "   2      1  Ann Brontë          3    1    1     1      0   110   1525\n"
            "   2      2  Bob Ash             2    1    0     1      0   110   1525\n"
            "   4      7  Gil                 2    0    0     2      0   102   1465\n"
            "   5      6  Fay                 2    0    0     2      0   100   1450\n"
            "   6      5  Eve                 1    0    0     1      0               P\n"
            "P: provisional, fewer than 2 games\n");

  ProgramRun json = clubbook({"grades", "--min-games", "2", "--format", "json"});
  EXPECT_NE(json.out.find("\"until\": null,\n  \"min_games\": 2,\n  \"players\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"rating\": 775,\n      \"provisional\": true\n"), std::string::npos);
  EXPECT_NE(json.out.find("\"rating\": 1825,\n      \"provisional\": false\n"), std::string::npos);

  ProgramRun none = clubbook({"grades", "--min-games", "0"});
  EXPECT_EQ(none.exit_code, 2);
}

// An options record gone (CHESS1 and CH1 replaced by empty ones): grades, chart and report work
// with movement 50, range 1 to 999 and page length 54 and say so; a flag still overrides.
TEST_F(CommandLineTest, WithNoOptionsRecordTheUkDefaultsAreUsedAndSaid) {
  ProgramRun with_record = clubbook({"grades", "--format", "csv"});
  ProgramRun chart_with_record = clubbook({"chart", "--player", "1"});
  ProgramRun report_with_record = clubbook({"report", "club-summary"});
  std::filesystem::create_directory("empty");
  ASSERT_EQ(create_chess_files("empty", {2020, 1, 1}), 0);
  for (const char* name : {"CHESS1.DBF", "CH1.NDX"}) {
    std::filesystem::copy_file(std::string("empty/") + name, name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all("empty");
  const std::string notice =
      "clubbook: CHESS1.DBF has no options record: using movement 50, players 1 to 999, games 1 "
      "to 999, page length 54 unless options say otherwise\n";

  ProgramRun grades = clubbook({"grades", "--format", "csv"});
  EXPECT_EQ(grades.exit_code, 0);
  EXPECT_EQ(grades.err, notice);
  EXPECT_EQ(grades.out, with_record.out);
  ProgramRun json = clubbook({"grades", "--format", "json"});
  EXPECT_NE(json.out.find("\"movement\": 50,"), std::string::npos) << json.out;
  ProgramRun given = clubbook({"grades", "--movement", "40", "--format", "csv"});
  EXPECT_EQ(given.err, "");
  EXPECT_NE(given.out.find("1,3,\"Cy, \"\"Rook\"\"\",2,1,0,0,1,145,1788\n"), std::string::npos);

  ProgramRun chart = clubbook({"chart", "--player", "1"});
  EXPECT_EQ(chart.exit_code, 0);
  EXPECT_EQ(chart.err, notice);
  EXPECT_EQ(chart.out, chart_with_record.out);

  // The same report but for the name in the heading (blank without the record) and the time.
  ProgramRun report = clubbook({"report", "club-summary"});
  EXPECT_EQ(report.exit_code, 0);
  EXPECT_EQ(report.err, notice);
  auto from_the_range = [](const std::string& bytes) {
    return bytes.substr(bytes.find("CHESS CLUB SUMMARY"));
  };
  EXPECT_EQ(from_the_range(report.out), from_the_range(report_with_record.out));
  EXPECT_NE(report.out.find("From Player No    1 To Player No  999"), std::string::npos);
  ProgramRun range = clubbook({"report", "club-summary", "--from", "3", "--to", "3"});
  EXPECT_NE(range.out.find("From Player No    3 To Player No    3"), std::string::npos);

  ProgramRun ratings = clubbook({"ratings"});
  EXPECT_EQ(ratings.exit_code, 0) << ratings.err;
  EXPECT_EQ(ratings.err.substr(0, notice.size()), notice);
}

TEST_F(CommandLineTest, TheFolderMayBeNamedBeforeOrAfterTheCommand) {
  ProgramRun before = run_clubbook({"-C", dir_.path(), "grades", "--format", "csv"});
  ProgramRun after = run_clubbook({"grades", "--format", "csv", "-C", dir_.path()});
  EXPECT_EQ(before.exit_code, 0);
  EXPECT_EQ(after.exit_code, 0) << after.err;
  EXPECT_EQ(before.out, after.out);
  EXPECT_NE(before.out.find("Ann Brontë"), std::string::npos);
}

struct UsageCase {
  std::vector<std::string> arguments;
  const char* says;
};

TEST_F(CommandLineTest, UsageErrorsExit2WithAUsageMessageAndTouchNothing) {
  const UsageCase cases[] = {
      {{"frobnicate"}, "unknown command: frobnicate"},
      {{"report"}, "KIND"},
      {{"report", "club-totals"}, "club-totals"},
      {{"report", "club-summary", "--from"}, "--from"},
      {{"report", "club-summary", "--from", "ten"}, "--from"},
      {{"report", "club-summary", "--page-length", "-1"}, "--page-length"},
      {{"report", "club-summary", "--colour"}, "--colour"},
      {{"grades", "--since", "31/02/2020"}, "31/02/2020"},
      {{"grades", "--until", "2020-02-01"}, "2020-02-01"},
      {{"grades", "--format", "xml"}, "xml"},
      {{"check", "now"}, "now"},
      {{"-C"}, "-C"},
  };
  auto before = folder_bytes(dir_.path());
  for (const UsageCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    ProgramRun run = run_clubbook(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << shown << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err.rfind("clubbook: ", 0), 0u) << shown << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << run.err;
    EXPECT_NE(run.err.find("Usage: clubbook"), std::string::npos) << shown << run.err;
  }
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--help"},
                                             {"report", "--help"},
                                             {"grades", "--help"},
                                             {"--version"}}) {
    ProgramRun run = run_clubbook(arguments);
    EXPECT_EQ(run.exit_code, 0) << arguments[0];
    EXPECT_FALSE(run.out.empty()) << arguments[0];
  }
  EXPECT_NE(run_clubbook({"report", "--help"}).out.find("--page-length"), std::string::npos);
}

TEST_F(CommandLineTest, WithNoTerminalTheScreenProgramSaysSoAndExits1) {
  ProgramRun run = run_clubbook({});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.signal, 0);
  EXPECT_NE(run.err.find("clubbook needs a terminal"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
}

void copy_folder(const std::string& from, const std::string& to) {
  for (const auto& [name, bytes] : folder_bytes(from)) {
    std::ofstream(to + "/" + name, std::ios::binary) << bytes;
  }
}

// Each way a folder or a table cannot be used, for every command: exit 1, the file named on
// standard error, nothing on standard output and no byte of any file changed.
struct UnusableCase {
  const char* name;
  void (*spoil)(const std::string& folder);
  const char* says;
};

void overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const UnusableCase kUnusable[] = {
    {"missing table", [](const std::string& d) { std::filesystem::remove(d + "/CHESS2.DBF"); },
     "CHESS2.DBF: Opening File (error 120)"},
    {"missing index", [](const std::string& d) { std::filesystem::remove(d + "/CH4.NDX"); },
     "CH4.NDX: Opening File (error 120)"},
    {"damaged table header", [](const std::string& d) { overwrite(d + "/CHESS1.DBF", 0, "\x42"); },
     "CHESS1.DBF: File is not a Database (error 200)"},
};

TEST_F(CommandLineTest, UnusableTablesExit1NamingTheFileAndWriteNothing) {
  for (const UnusableCase& c : kUnusable) {
    ScratchDirectory spoiled;
    copy_folder(dir_.path(), spoiled.path());
    c.spoil(spoiled.path());
    auto before = folder_bytes(spoiled.path());
    for (std::vector<std::string> command : {std::vector<std::string>{"report", "club-summary"},
                                             {"grades"},
                                             {"ratings"},
                                             {"check"},
                                             {"reindex"}}) {
      command.insert(command.begin(), {"-C", spoiled.path()});
      ProgramRun run = run_clubbook(command);
      EXPECT_EQ(run.exit_code, 1) << c.name << " " << command[2] << run.err;
      EXPECT_EQ(run.err, std::string(c.says) + "\n") << c.name << " " << command[2];
      EXPECT_EQ(run.out, "") << c.name << " " << command[2];
    }
    EXPECT_EQ(folder_bytes(spoiled.path()), before) << c.name;
  }
  ProgramRun run = run_clubbook({"-C", dir_.path() + "/no such folder", "check"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no such folder: No such file or directory"), std::string::npos)
      << run.err;
}

TEST_F(CommandLineTest, TablesHeldByARunningClubbookAreNotUsed) {
  club_open();  // this process holds the tables' locks, as the running program does
  ASSERT_GE(chess_tables().chess2, 0);
  auto before = folder_bytes(dir_.path());
  for (std::vector<std::string> command : {std::vector<std::string>{"report", "personal-summary"},
                                           {"grades"},
                                           {"ratings"},
                                           {"check"},
                                           {"reindex"}}) {
    ProgramRun run = clubbook(command);
    EXPECT_EQ(run.exit_code, 1) << command[0] << run.err;
    EXPECT_EQ(run.err,
              "CHESS1.DBF: Locking a File (error 400)\nCHESS2.DBF: Locking a File (error 400)\n"
              "CHESS3.DBF: Locking a File (error 400)\n")
        << command[0];
    EXPECT_EQ(run.out, "") << command[0];
  }
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// The commands that only read open the tables for reading, with shared locks: they run beside
// each other, and a program that writes is kept out while they read.
TEST_F(CommandLineTest, ReadingCommandsShareTheTablesWithOtherReaders) {
  club_session_start();
  store_open_for_reading_only();
  chess_tables_open();  // another reader, as a command still running would be
  ASSERT_GE(chess_tables().chess3, 0);
  auto before = folder_bytes(dir_.path());

  for (std::vector<std::string> command :
       {std::vector<std::string>{"report", "club-summary"}, {"grades"}, {"ratings"}, {"check"}}) {
    ProgramRun run = clubbook(command);
    EXPECT_EQ(run.exit_code, 0) << command[0] << run.err;
  }
  ProgramRun reindex = clubbook({"reindex"});
  EXPECT_EQ(reindex.exit_code, 1);
  EXPECT_NE(reindex.err.find("CHESS1.DBF: Locking a File (error 400)"), std::string::npos)
      << reindex.err;
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandLineTest, CheckOfSoundFilesSaysNothingAndChangesNoByte) {
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"check"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// Games appended with CHESS2's indexes closed: neither index knows them until a reindex.
void append_unindexed_games(int count) {
  club_session_start();
  ASSERT_GE(table_open("CHESS2"), 0);
  for (int n = 0; n < count; ++n) {
    append_values({{"PLAYER", "8"},
                   {"NAME", "Hal"},
                   {"GAME_NO", std::to_string(20 + n)},
                   {"GRADE", "100"},
                   {"RESULT", "1.0"}});
  }
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

TEST_F(CommandLineTest, CheckNamesEachProblemAndReindexMendsThem) {
  append_unindexed_games(2);
  auto before = folder_bytes(dir_.path());

  ProgramRun check = clubbook({"check"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.out, "");
  // Indexes with fewer entries than their table has records are damaged from the open on.
  EXPECT_EQ(check.err,
            "CH2.NDX: Reading from File (error 140)\nCH3.NDX: Reading from File (error 140)\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before) << "check changes no byte";

  ProgramRun reindex = clubbook({"reindex"});
  EXPECT_EQ(reindex.exit_code, 0) << reindex.err;
  EXPECT_EQ(reindex.out,
            "CH1.NDX rebuilt\n"
            "CH2.NDX rebuilt; it was damaged: Reading from File (error 140)\n"
            "CH3.NDX rebuilt; it was damaged: Reading from File (error 140)\n"
            "CH4.NDX rebuilt\n");
  EXPECT_EQ(reindex.err, "");

  ProgramRun again = clubbook({"check"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  ProgramRun grades = clubbook({"grades", "--format", "csv"});
  EXPECT_NE(grades.out.find("1,8,Hal,2,2,0,0,0,150,1825\n"), std::string::npos) << grades.out;
}

// The keys of the root's first and last entries change places: the keys are out of order. (The
// fifteen games' entries fit in the root, a leaf; an entry is a child block, a record number
// and an 8-byte key.)
void swap_first_keys(const std::string& index) {
  constexpr std::size_t kBlock = 512, kEntry = 16, kKey = 8;
  std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
  std::uint32_t root = 0;
  file.read(reinterpret_cast<char*>(&root), sizeof root);
  std::size_t first = root * kBlock + 4 + 8;
  std::size_t last = first + 14 * kEntry;
  char a[kKey], b[kKey];
  file.seekg(static_cast<std::streamoff>(first));
  file.read(a, kKey);
  file.seekg(static_cast<std::streamoff>(last));
  file.read(b, kKey);
  file.seekp(static_cast<std::streamoff>(first));
  file.write(b, kKey);
  file.seekp(static_cast<std::streamoff>(last));
  file.write(a, kKey);
}

// The second of the first two entries with equal keys takes the first one's record number: the
// keys stay in order, one record is indexed twice and another not at all.
void give_equal_key_neighbours_record(const std::string& index) {
  constexpr std::size_t kBlock = 512, kEntry = 16;
  std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
  std::uint32_t root = 0;
  file.read(reinterpret_cast<char*>(&root), sizeof root);
  char leaf[kBlock];
  file.seekg(static_cast<std::streamoff>(root * kBlock));
  file.read(leaf, kBlock);
  for (std::size_t i = 0; i + 1 < 15; ++i) {
    const char* entry = leaf + 4 + i * kEntry;
    if (std::memcmp(entry + 8, entry + kEntry + 8, 8) != 0) continue;
    file.seekp(static_cast<std::streamoff>(root * kBlock + 4 + (i + 1) * kEntry + 4));
    file.write(entry + 4, 4);
    return;
  }
  FAIL() << "no equal keys in " << index;
}

// An index file of another program's, on a field the table does not have: it opens with the
// key CH2.NDX must have, marked damaged, so that reindex gives it that key again.
void copy_foreign_index(const std::string& index) {
  std::filesystem::copy_file(std::string(STORE_FIXTURES_DIR) + "/perl-xbase/ndx-num.ndx", index,
                             std::filesystem::copy_options::overwrite_existing);
}

// The first bytes of an index file, the rest cut off.
void cut_to(const std::string& index, std::size_t length) {
  std::string bytes = folder_bytes(std::filesystem::path(index).parent_path())
                          .at(std::filesystem::path(index).filename());
  std::ofstream(index, std::ios::binary | std::ios::trunc) << bytes.substr(0, length);
}

// Each state an index file may be found in, the line its opening gives, and the file it is
// done to.
struct IndexState {
  const char* name;
  const char* index;
  std::function<void(const std::string& path)> spoil;
  const char* says;
};

const char* const kReading = "Reading from File (error 140)";
const char* const kNotAnIndex = "File is not an Index File (error 320)";

const IndexState kIndexStates[] = {
    {"keys out of order", "CH2", swap_first_keys, kReading},
    {"foreign index", "CH2", copy_foreign_index, kReading},
    {"an entry with its equal-key neighbour's record", "CH2", give_equal_key_neighbours_record,
     kReading},
    {"empty", "CH3", [](const std::string& p) { cut_to(p, 0); }, kReading},
    {"cut to 100 bytes", "CH3", [](const std::string& p) { cut_to(p, 100); }, kReading},
    {"cut to 511 bytes", "CH3", [](const std::string& p) { cut_to(p, 511); }, kReading},
    {"cut to its header", "CH3", [](const std::string& p) { cut_to(p, 512); }, kNotAnIndex},
    {"cut inside its root", "CH3", [](const std::string& p) { cut_to(p, 700); }, kReading},
    {"key length 200", "CH3",
     [](const std::string& p) { overwrite(p, 12, std::string("\xc8\0", 2)); }, kNotAnIndex},
    {"0 keys per block", "CH3",
     [](const std::string& p) { overwrite(p, 14, std::string(2, '\0')); }, kNotAnIndex},
    {"character key type", "CH3",
     [](const std::string& p) { overwrite(p, 16, std::string(2, '\0')); },
     "Key Length or Type has Changed (error 360)"},
    {"the other key of the table", "CH3",
     [](const std::string& p) {
       std::filesystem::copy_file(std::filesystem::path(p).parent_path() / "CH2.NDX", p,
                                  std::filesystem::copy_options::overwrite_existing);
     },
     kReading},
    {"another table's index", "CH3",
     [](const std::string& p) {
       std::filesystem::copy_file(std::filesystem::path(p).parent_path() / "CH1.NDX", p,
                                  std::filesystem::copy_options::overwrite_existing);
     },
     kReading},
};

// Whatever state an index file is in, the other commands refuse it and change nothing, and
// reindex rebuilds it from its table with its own key, through the side file, saying what it
// found: afterwards the check passes.
TEST_F(CommandLineTest, ReindexRebuildsADamagedIndexThatTheOtherCommandsRefuse) {
  for (const IndexState& c : kIndexStates) {
    ScratchDirectory spoiled;
    copy_folder(dir_.path(), spoiled.path());
    const std::string file = std::string(c.index) + ".NDX";
    c.spoil(spoiled.path() + "/" + file);
    auto before = folder_bytes(spoiled.path());
    for (std::vector<std::string> command :
         {std::vector<std::string>{"report", "club-summary"}, {"grades"}, {"check"}}) {
      command.insert(command.begin(), {"-C", spoiled.path()});
      ProgramRun run = run_clubbook(command);
      EXPECT_EQ(run.exit_code, 1) << c.name << " " << command[2];
      EXPECT_EQ(run.err, file + ": " + c.says + "\n") << c.name << " " << command[2];
      EXPECT_EQ(run.out, "") << c.name << " " << command[2];
    }
    EXPECT_EQ(folder_bytes(spoiled.path()), before) << c.name;

    ProgramRun reindex = run_clubbook({"-C", spoiled.path(), "reindex"});
    EXPECT_EQ(reindex.exit_code, 0) << c.name << reindex.err;
    EXPECT_EQ(reindex.err, "") << c.name;
    std::string expected;
    for (const char* index : {"CH1.NDX", "CH2.NDX", "CH3.NDX", "CH4.NDX"}) {
      expected += std::string(index) + " rebuilt";
      if (index == file) expected += std::string("; it was damaged: ") + c.says;
      expected += "\n";
    }
    EXPECT_EQ(reindex.out, expected) << c.name;
    ProgramRun check = run_clubbook({"-C", spoiled.path(), "check"});
    EXPECT_EQ(check.exit_code, 0) << c.name << check.err;
    EXPECT_FALSE(std::filesystem::exists(spoiled.path() + "/" + file + ".new")) << c.name;
  }
}

// The last game again, cut after 27 bytes, in place of the end mark: the part record a write
// cut at a page boundary leaves. The commands that read say so and stop; reindex cuts it off,
// puts the end mark back, says so and goes on.
TEST_F(CommandLineTest, APartRecordAfterTheLastIsReportedAndReindexCutsIt) {
  const std::string path = dir_.path() + "/CHESS2.DBF";
  std::string bytes = folder_bytes(dir_.path()).at("CHESS2.DBF");
  std::size_t header = static_cast<unsigned char>(bytes[8]) |
                       static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8;
  std::size_t record = static_cast<unsigned char>(bytes[10]);
  std::string records = bytes.substr(0, bytes.size() - 1);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << records + records.substr(records.size() - record, 27);
  for (std::vector<std::string> command : {std::vector<std::string>{"grades"}, {"check"}}) {
    ProgramRun run = clubbook(command);
    EXPECT_EQ(run.exit_code, 1) << command[0];
    EXPECT_EQ(run.err, "CHESS2.DBF: Reading from File: 27 bytes after record 15 (error 140)\n")
        << command[0];
  }
  ProgramRun reindex = clubbook({"reindex"});
  EXPECT_EQ(reindex.exit_code, 0) << reindex.err;
  EXPECT_EQ(reindex.err,
            "CHESS2.DBF: Reading from File: 27 bytes after record 15 cut (error 140)\n");
  EXPECT_EQ(folder_bytes(dir_.path()).at("CHESS2.DBF").substr(header), bytes.substr(header));
  EXPECT_EQ(clubbook({"check"}).exit_code, 0);
}

}  // namespace
}  // namespace cb::test
