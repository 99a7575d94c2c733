// The data commands run as a script runs them: the real binary on a scratch club. Export as
// CSV and JSON, which changes no byte; the round trip of the example data through an empty set
// of files; every kind of bad row, which adds nothing; a player's games from PGN; the grade
// chart, checked by xmllint and drawn by rsvg-convert; the tables' locks.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"

namespace cb::test {
namespace {

const std::string kImports = std::string(IMPORT_CASES_DIR);

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of a table file: the bytes after its header, without the end mark.
std::string record_bytes(const std::string& path) {
  std::string bytes = file_bytes(path);
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  std::size_t header = u16(8), record = u16(10);
  std::size_t count = u16(4) | static_cast<std::size_t>(u16(6)) << 16;
  return bytes.substr(header, count * record);
}

// Two players' games: a name with a comma and quotes, one in CP437 (0x82 is é), a deleted game,
// a game with a blank date, grade, result and moves; two personal games.
void make_data_club() {
  ASSERT_EQ(create_chess_files(".", {2020, 1, 1}), 0);
  club_open();
  table_select(chess_tables().chess1);
  append_options_record("Sec Retary");
  table_select(chess_tables().chess2);
  append_values({{"PLAYER", "1"},
                 {"NAME", "Ren\x82 Roux"},
                 {"GAME_NO", "1"},
                 {"DATE", "20200105"},
                 {"EVENT", "League"},
                 {"WHITE", "R.Roux"},
                 {"BLACK", "A.Bee"},
                 {"GRADE", "100"},
                 {"RESULT", "1.0"},
                 {"MOVES", "31"},
                 {"NOTES", "mate"}});
  append_values({{"PLAYER", "1"},
                 {"NAME", "Ren\x82 Roux"},
                 {"GAME_NO", "2"},
                 {"DATE", "20200201"},
                 {"GRADE", "120"},
                 {"RESULT", "0.0"}});
  append_values({{"PLAYER", "1"},
                 {"NAME", "Ren\x82 Roux"},
                 {"GAME_NO", "3"},
                 {"DATE", "20200110"},
                 {"GRADE", "110"},
                 {"RESULT", "0.5"}});
  append_values({{"PLAYER", "2"},
                 {"NAME", "Cy, \"Rook\""},
                 {"GAME_NO", "4"},
                 {"DATE", "20200301"},
                 {"GRADE", "90"},
                 {"RESULT", "1.0"}});
  ASSERT_EQ(delete_record(record_count()), 0);
  append_values({{"PLAYER", "2"}, {"NAME", "Cy, \"Rook\""}, {"GAME_NO", "5"}});
  table_select(chess_tables().chess3);
  append_values({{"GAME_NO", "7"}, {"DATE", "19910314"}, {"EVENT", "County"}, {"RESULT", "1.0"}});
  append_values({{"GAME_NO", "3"}, {"RESULT", "0.5"}});
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

constexpr const char* kClubCsv =
    "PLAYER,NAME,GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
    "1,René Roux,1,2020-01-05,League,R.Roux,A.Bee,100,1.0,31,mate,\n"
    "1,René Roux,2,2020-02-01,,,,120,0.0,,,\n"
    "1,René Roux,3,2020-01-10,,,,110,0.5,,,\n"
    "2,\"Cy, \"\"Rook\"\"\",4,2020-03-01,,,,90,1.0,,,1\n"
    "2,\"Cy, \"\"Rook\"\"\",5,,,,,,,,,\n";

class CommandDataTest : public ::testing::Test {
 protected:
  void SetUp() override { make_data_club(); }
  void TearDown() override { store_reset(); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }
  std::string scratch(const std::string& name) const { return dir_.path() + "/" + name; }

  ScratchDirectory dir_;
};

TEST_F(CommandDataTest, ExportAsCsvInRecordOrderWithDeletedRecordsAndChangesNoByte) {
  auto before = folder_bytes(dir_.path());
  ProgramRun club = clubbook({"export", "club"});
  EXPECT_EQ(club.exit_code, 0) << club.err;
  EXPECT_EQ(club.err, "");
  EXPECT_EQ(club.out, kClubCsv);
  ProgramRun personal = clubbook({"export", "personal", "--format", "csv"});
  EXPECT_EQ(personal.out,
            "GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
            "7,1991-03-14,County,,,,1.0,,,\n"
            "3,,,,,,0.5,,,\n");
  ProgramRun options = clubbook({"export", "options"});
  EXPECT_EQ(options.out,
            "OPTION,YOURN,FROM_NO,TO_NO,MOVEMENT,PAGE,PAUSE,REPTYPE,deleted\n"
            "1,Sec Retary,1,999,50,54,0,0,\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandDataTest, ExportAsJsonWithNumbersNullsAndTheFields) {
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"export", "personal", "--format", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, R"({
  "table": "CHESS3.DBF",
  "fields": [
    {
      "name": "GAME_NO",
      "type": "N",
      "length": 3,
      "decimals": 0
    },
    {
      "name": "DATE",
      "type": "D",
      "length": 8,
      "decimals": 0
    },
    {
      "name": "EVENT",
      "type": "C",
      "length": 12,
      "decimals": 0
    },
    {
      "name": "WHITE",
      "type": "C",
      "length": 12,
      "decimals": 0
    },
    {
      "name": "BLACK",
      "type": "C",
      "length": 12,
      "decimals": 0
    },
    {
      "name": "GRADE",
      "type": "N",
      "length": 4,
      "decimals": 0
    },
    {
      "name": "RESULT",
      "type": "N",
      "length": 3,
      "decimals": 1
    },
    {
      "name": "MOVES",
      "type": "N",
      "length": 2,
      "decimals": 0
    },
    {
      "name": "NOTES",
      "type": "C",
      "length": 10,
      "decimals": 0
    }
  ],
  "records": [
    {
      "GAME_NO": 7,
      "DATE": "1991-03-14",
      "EVENT": "County",
      "WHITE": "",
      "BLACK": "",
      "GRADE": null,
      "RESULT": 1.0,
      "MOVES": null,
      "NOTES": "",
      "deleted": false
    },
    {
      "GAME_NO": 3,
      "DATE": null,
      "EVENT": "",
      "WHITE": "",
      "BLACK": "",
      "GRADE": null,
      "RESULT": 0.5,
      "MOVES": null,
      "NOTES": "",
      "deleted": false
    }
  ]
}
)");
  ProgramRun club = clubbook({"export", "club", "--format", "json"});
  EXPECT_NE(club.out.find("\"NAME\": \"Cy, \\\"Rook\\\"\""), std::string::npos) << club.out;
  EXPECT_NE(club.out.find("\"NAME\": \"René Roux\""), std::string::npos);
  EXPECT_NE(club.out.find("\"NOTES\": \"\",\n      \"deleted\": true"), std::string::npos);
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// The example club and its personal games, exported and imported into the empty files of
// spare/: the same records byte for byte, the same CSV again, sound indexes.
TEST(CommandDataRoundTrip, ExportedDataImportsIntoEmptyFilesByteForByte) {
  ScratchDirectory dir;
  std::string data = EXAMPLE_DATA_DIR;
  std::string spare = std::filesystem::path(data).parent_path().string() + "/spare";
  for (const auto& entry : std::filesystem::directory_iterator(spare)) {
    std::filesystem::copy_file(entry.path(), dir.path() + "/" + entry.path().filename().string());
  }
  for (const char* table : {"club", "personal"}) {
    ProgramRun exported = run_clubbook({"-C", data, "export", table});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    write_file(dir.path() + "/" + table + ".csv", exported.out);
    ProgramRun imported =
        run_clubbook({"-C", dir.path(), "import", table, dir.path() + "/" + table + ".csv"});
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    long lines = std::count(exported.out.begin(), exported.out.end(), '\n') - 1;
    EXPECT_EQ(imported.out, std::string(table == std::string("club") ? "CHESS2" : "CHESS3") +
                                ".DBF: " + std::to_string(lines) + " records added\n");
    EXPECT_EQ(run_clubbook({"-C", dir.path(), "export", table}).out, exported.out) << table;
  }
  for (const char* file : {"CHESS2.DBF", "CHESS3.DBF"}) {
    EXPECT_EQ(record_bytes(dir.path() + "/" + file), record_bytes(data + "/" + file)) << file;
  }
  ProgramRun check = run_clubbook({"-C", dir.path(), "check"});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  // spare/ has no options record: the movement is given.
  EXPECT_EQ(run_clubbook({"-C", dir.path(), "grades", "--movement", "50"}).out,
            run_clubbook({"-C", data, "grades"}).out);
}

// Each kind of bad row, with a good row among them: every one is reported, nothing is added.
TEST_F(CommandDataTest, EveryBadRowIsReportedAndNothingIsAdded) {
  write_file(scratch("bad.csv"),
             "player,Name,date,GRADE,result,deleted,notes\n"
             "3,Good Row,1990-09-01,150,1.0,,\n"
             "3,A name far too long,1990-09-01,150,1,,\n"
             "3,Bad Date,1990-02-30,150,1,,\n"
             "3,Typed Date,31/04/1991,150,1,,\n"
             "3,Letters,01/02/1991,15x,1,,\n"
             "3,Wide,,12345,0.25,,\n"
             "3,\xE2\x82\xAC uro,,,,2,\n"
             "3,Latin\xC3,,,,,\n"
             "3,Extra,,,,,,cell\n"
             "3,\"Quoted\"x,,,,,\n"
             "3,Half\"quote,,,,,\n"
             "3,\"Two\nlines\",,,1.0,1,\"fine, too\"\n"
             "3,Never,\"closed\n");
  write_file(scratch("header.csv"), "PLAYER,FOO,NAME,name\n1,x,y,z\n");
  write_file(scratch("empty.csv"), "");
  auto before = folder_bytes(dir_.path());
  ProgramRun bad = clubbook({"import", "club", scratch("bad.csv")});
  EXPECT_EQ(bad.exit_code, 1);
  std::string f = scratch("bad.csv");
  EXPECT_EQ(bad.err, f + ":3: NAME: longer than 15 characters\n" + f +
                         ":4: DATE: not a date (YYYY-MM-DD or DD/MM/YYYY): 1990-02-30\n" + f +
                         ":5: DATE: not a date (YYYY-MM-DD or DD/MM/YYYY): 31/04/1991\n" + f +
                         ":6: GRADE: not a number: 15x\n" + f +
                         ":7: GRADE: 12345 does not fit in 4 characters\n" + f +
                         ":7: RESULT: 0.25 has more than 1 decimal\n" + f +
                         ":8: NAME: character U+20AC (€) is not in code page 437\n" + f +
                         ":8: deleted: 1 or empty, not 2\n" + f + ":9: NAME: not UTF-8 text\n" + f +
                         ":10: row: 8 cells, the header has 7\n" + f +
                         ":11: NAME: text after the closing quote\n" + f +
                         ":12: NAME: a quote inside a cell that does not begin with one\n" + f +
                         ":13: NAME: character U+000A is not in code page 437\n" + f +
                         ":15: DATE: quote not closed\n");
  EXPECT_EQ(bad.out, "");
  ProgramRun header = clubbook({"import", "club", scratch("header.csv")});
  EXPECT_EQ(header.exit_code, 1);
  EXPECT_EQ(header.err, scratch("header.csv") + ":1: FOO: no such field in the table\n" +
                            scratch("header.csv") + ":1: NAME: a second column of that name\n");
  ProgramRun empty = clubbook({"import", "personal", scratch("empty.csv"), "--dry-run"});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.err, scratch("empty.csv") + ":1: header: no header line naming the columns\n");
  ProgramRun missing = clubbook({"import", "club", scratch("none.csv")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "clubbook: " + scratch("none.csv") + ": cannot be read\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// Columns in any case, order and subset; DD/MM/YYYY dates; CR LF line ends; a byte order mark.
TEST_F(CommandDataTest, ImportAppendsInFileOrderAndKeepsEveryIndex) {
  write_file(scratch("new.csv"),
             "\xEF\xBB\xBFresult,Player,date,name,GAME_NO,deleted\r\n"
             "0.5,3,28/02/2020,Dot \xC3\xA9,6,\r\n"
             "1,1,2020-03-01,Ren\xC3\xA9 Roux,7,1\r\n"
             "\r\n"
             ",0,,\"Multi, \"\"Part\"\"\",8,0\r\n");
  auto before = folder_bytes(dir_.path());
  ProgramRun dry = clubbook({"import", "club", scratch("new.csv"), "--dry-run"});
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(dry.out, "CHESS2.DBF: 3 records checked, nothing added (--dry-run)\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);

  ProgramRun run = clubbook({"import", "club", scratch("new.csv")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "CHESS2.DBF: 3 records added\n");
  EXPECT_EQ(clubbook({"export", "club"}).out, std::string(kClubCsv) +
                                                  "3,Dot é,6,2020-02-28,,,,,0.5,,,\n"
                                                  "1,René Roux,7,2020-03-01,,,,,1.0,,,1\n"
                                                  "0,\"Multi, \"\"Part\"\"\",8,,,,,,,,,\n");
  EXPECT_EQ(clubbook({"check"}).exit_code, 0);
  // The club order (CH2) sees the new games among the old.
  ProgramRun grades = clubbook({"grades", "--format", "csv"});
  EXPECT_NE(grades.out.find("3,Dot é,1,0,0,1,0,"), std::string::npos) << grades.out;
}

TEST_F(CommandDataTest, TablesHeldByARunningClubbookTakeNoImport) {
  write_file(scratch("new.csv"), "PLAYER,NAME\n4,Held\n");
  club_open();  // this process holds the tables' locks, as the running program does
  ASSERT_GE(chess_tables().chess2, 0);
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"import", "club", scratch("new.csv")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "CHESS1.DBF: Locking a File (error 400)\nCHESS2.DBF: Locking a File (error 400)\n"
            "CHESS3.DBF: Locking a File (error 400)\n");
  EXPECT_EQ(run.out, "");
  ProgramRun pgn =
      clubbook({"import", "personal", kImports + "/games.pgn", "--player", "Merriman"});
  EXPECT_EQ(pgn.exit_code, 1);
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// The games of a file with every construct: the player's decided games go in, numbered on from
// the highest game number (7), the others are listed.
TEST_F(CommandDataTest, PgnGamesOfThePlayerGoInAndTheOthersAreListed) {
  std::string file = kImports + "/games.pgn";
  ProgramRun run = clubbook({"import", "personal", file, "--player", "MERRIMAN"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "3 games left out:\n"
            "  " +
                file +
                ":35: Merriman, Alex - Ilsley, Olive: result *\n"
                "  " +
                file +
                ":42: Farrant, David - Kemble, Irene: \"MERRIMAN\" on neither side\n"
                "  " +
                file +
                ":49: Merriman, Alex - Merriman, Alexandra: \"MERRIMAN\" on both sides\n"
                "CHESS3.DBF: 3 records added\n");
  // Grades (Elo - 700) / 7.5: 1780 -> 144, 1625 -> 123.3 -> 123. Moves: 16 plies counted -> 8;
  // PlyCount 121 -> 61; 10 plies -> 5.
  EXPECT_EQ(clubbook({"export", "personal"}).out,
            "GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
            "7,1991-03-14,County,,,,1.0,,,\n"
            "3,,,,,,0.5,,,\n"
            "8,1991-03-14,\"County \"\"A\"\" L\",\"Merriman, Al\",\"Jarrow, John\",144,1.0,8,C42,\n"
            "9,,Club champio,\"Hollis, Fran\",\"MERRIMAN, A.\",123,0.5,61,,\n"
            "10,1991-04-02,Friendly,\"Merriman, Al\",\"Dunmore, Car\",,0.0,5,,\n");
  EXPECT_EQ(clubbook({"check"}).exit_code, 0);
}

TEST_F(CommandDataTest, PgnFilesThatCannotBeReadAddNothing) {
  struct Case {
    const char* file;
    const char* says;
  };
  const Case cases[] = {{"unclosed_brace.pgn", "6: unclosed brace"},
                        {"unclosed_tag.pgn", "3: unclosed tag pair"},
                        {"unclosed_parenthesis.pgn", "6: unclosed parenthesis"}};
  auto before = folder_bytes(dir_.path());
  for (const Case& c : cases) {
    std::string file = kImports + "/" + c.file;
    ProgramRun run = clubbook({"import", "personal", file, "--player", "merriman"});
    EXPECT_EQ(run.exit_code, 1) << c.file;
    EXPECT_EQ(run.err, file + ":" + c.says + "\n");
    EXPECT_EQ(run.out, "");
  }
  ProgramRun dry =
      clubbook({"import", "personal", kImports + "/games.pgn", "--player", "Alex", "--dry-run"});
  EXPECT_EQ(dry.exit_code, 0);
  EXPECT_NE(dry.out.find("CHESS3.DBF: 2 records checked, nothing added (--dry-run)\n"),
            std::string::npos)
      << dry.out;  // "Alex" is on both sides of the last game and on neither of the second
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandDataTest, UsageErrorsOfTheDataCommands) {
  const std::vector<std::vector<std::string>> commands = {
      {"export", "games"},
      {"export", "club", "--format", "xml"},
      {"import", "options", "x.csv"},
      {"import", "club"},
      {"import", "club", kImports + "/games.pgn", "--player", "Alex"},
      {"import", "personal", kImports + "/games.pgn"},
      {"import", "personal", "x.csv", "--player", "Alex"},
      {"chart"},
      {"chart", "--player", "1", "--since", "30/02/2020"}};
  auto before = folder_bytes(dir_.path());
  for (const auto& command : commands) {
    ProgramRun run = clubbook(command);
    EXPECT_EQ(run.exit_code, 2) << command[0] << " " << command[1];
    EXPECT_NE(run.err.find("Usage: clubbook"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

bool tool_runs(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Player 1's games in date order: 100 + 50 = 150 (5 Jan), 110 (10 Jan): 130, 120 - 50 = 70
// (1 Feb): 330 / 3 = 110.
TEST_F(CommandDataTest, ChartIsValidSvgThatDrawsAtEightHundredByFourHundred) {
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"chart", "--player", "1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(">René Roux (player 1), 05/01/2020 to 01/02/2020<"), std::string::npos);
  EXPECT_NE(run.out.find("Final grade 110"), std::string::npos);
  EXPECT_NE(run.out.find(">Feb 2020<"), std::string::npos);  // ticks at month starts
  EXPECT_EQ(run.err, "");
  write_file(scratch("chart.svg"), run.out);
  ASSERT_TRUE(tool_runs("xmllint --version")) << "xmllint (libxml2-utils) is needed";
  EXPECT_TRUE(tool_runs("xmllint --noout '" + scratch("chart.svg") + "'"));
  ASSERT_TRUE(tool_runs("rsvg-convert --version")) << "rsvg-convert (librsvg2-bin) is needed";
  EXPECT_TRUE(
      tool_runs("rsvg-convert -o '" + scratch("chart.png") + "' '" + scratch("chart.svg") + "'"));
  std::string png = file_bytes(scratch("chart.png"));
  ASSERT_GT(png.size(), 24u);
  auto be32 = [&](std::size_t at) {
    return static_cast<unsigned char>(png[at]) << 24 |
           static_cast<unsigned char>(png[at + 1]) << 16 |
           static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 800);
  EXPECT_EQ(be32(20), 400);
  std::remove(scratch("chart.svg").c_str());
  std::remove(scratch("chart.png").c_str());

  // Within dates: only the January games, 150 then 130.
  ProgramRun january = clubbook({"chart", "--player", "1", "--until", "31/01/2020"});
  EXPECT_NE(january.out.find("Final grade 130"), std::string::npos);
  EXPECT_NE(january.out.find("(player 1), 05/01/2020 to 31/01/2020<"), std::string::npos);
  EXPECT_NE(january.out.find(">Jan 2020<"), std::string::npos);
  ProgramRun none = clubbook({"chart", "--player", "2"});  // one deleted, one undated game
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err, "clubbook: player 2 has no dated game\n");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

}  // namespace
}  // namespace cb::test
