// The data commands run as a script runs them: the real binary on a scratch club. Export as
// CSV and JSON, which changes no byte; the round trip of the example data through an empty set
// of files; every kind of bad row, which adds nothing; a player's games from PGN; the grade
// chart, checked by xmllint and drawn by rsvg-convert; the tables' locks.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

// Each test runs the real program against a small club and compares exit code, standard output and
// standard error, mostly to the last byte. The fixture builds that club through the store and
// closes it, so that the program can lock the tables; the input files are then written into the
// same folder. Commands that must change nothing are bracketed by two folder_bytes snapshots, the
// first taken after the inputs are in place. Successful imports are proved by exporting again and
// comparing with the expected CSV, or by comparing the raw record bytes of two table files.
const std::string kImports = std::string(IMPORT_CASES_DIR);

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before a command reads it. Binary mode keeps CR LF and stray control bytes as
// they are given, and a file already there is replaced.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, not an error, so callers that index into the
// result must check its size first.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of a table file: the bytes after its header, without the end mark.
std::string record_bytes(const std::string& path) {
  std::string bytes = file_bytes(path);
  // Two bytes, low one first: 0x43 0x00 is 67, 0x41 0x01 is 65 + 256 = 321. Without the casts a
  // byte of 0x80 or more would turn negative where char is signed and spoil the sum.
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  // A DBF header gives its own length at byte 8, the length of a record at 10 and the number of
  // records in the four bytes from 4. The header is left out of comparisons because it also
  // carries the date of the last update, which may differ between two files with equal records.
  std::size_t header = u16(8), record = u16(10);
  std::size_t count = u16(4) | static_cast<std::size_t>(u16(6)) << 16;
  // A personal record is 67 bytes, one for the deletion mark and 66 for the fields, so two records
  // give 134 bytes. Deleted records are part of the result, mark included.
  return bytes.substr(header, count * record);
}

// Two players' games: a name with a comma and quotes, one in CP437 (0x82 is é), a deleted game,
// a game with a blank date, grade, result and moves; two personal games.
void make_data_club() {
  // Works in the current directory, which has to be the fixture's scratch folder by the time SetUp
  // calls it.
  ASSERT_EQ(create_chess_files(".", {2020, 1, 1}), 0);
  club_open();
  table_select(chess_tables().chess1);
  append_options_record("Sec Retary");
  table_select(chess_tables().chess2);
  // Text goes into the table in code page 437, so é is the single byte 0x82 here and two UTF-8
  // bytes in the expected exports. A hex escape in C++ swallows every hex digit that follows it;
  // the space after \x82 ends it, and a letter from a to f there would not.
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
  // Marks record 4, the one just appended. It stays in the file, so the game after it is still
  // record 5.
  ASSERT_EQ(delete_record(record_count()), 0);
  append_values({{"PLAYER", "2"}, {"NAME", "Cy, \"Rook\""}, {"GAME_NO", "5"}});
  table_select(chess_tables().chess3);
  // Game 7 comes before game 3 on purpose of the checks below: exports must keep record order, and
  // new games must be numbered on from the highest number, 7, not from the last record's 3.
  append_values({{"GAME_NO", "7"}, {"DATE", "19910314"}, {"EVENT", "County"}, {"RESULT", "1.0"}});
  append_values({{"GAME_NO", "3"}, {"RESULT", "0.5"}});
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

// The club of make_data_club as export must print it: UTF-8 text, ISO dates, blank fields as empty
// cells, and 1 in the last column for a deleted record. Other tests append their new rows to this
// string, so a change to the club's records has to be made here too.
constexpr const char* kClubCsv =
    "PLAYER,NAME,GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
    "1,René Roux,1,2020-01-05,League,R.Roux,A.Bee,100,1.0,31,mate,\n"
    "1,René Roux,2,2020-02-01,,,,120,0.0,,,\n"
    "1,René Roux,3,2020-01-10,,,,110,0.5,,,\n"
    "2,\"Cy, \"\"Rook\"\"\",4,2020-03-01,,,,90,1.0,,,1\n"
    "2,\"Cy, \"\"Rook\"\"\",5,,,,,,,,,\n";

// GoogleTest makes a new fixture object for each test, so every test starts from an untouched club
// in a folder of its own.
class CommandDataTest : public ::testing::Test {
 protected:
  void SetUp() override { make_data_club(); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }
  // Names a path in the club's own folder. A file written there belongs to the folder's contents,
  // so it must exist before a snapshot is taken or be removed before the next one is compared.
  std::string scratch(const std::string& name) const { return dir_.path() + "/" + name; }

  ScratchDirectory dir_;
};

TEST_F(CommandDataTest, ExportAsCsvInRecordOrderWithDeletedRecordsAndChangesNoByte) {
  auto before = folder_bytes(dir_.path());
  // No --format here, while the personal export below asks for csv: both give CSV, which is the
  // default.
  ProgramRun club = clubbook({"export", "club"});
  EXPECT_EQ(club.exit_code, 0) << club.err;
  EXPECT_EQ(club.err, "");
  EXPECT_EQ(club.out, kClubCsv);
  ProgramRun personal = clubbook({"export", "personal", "--format", "csv"});
  EXPECT_EQ(personal.out,
            "GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
            "7,1991-03-14,County,,,,1.0,,,\n"
            "3,,,,,,0.5,,,\n");
  // The fourth number, MOVEMENT, is 50. The grade list and the chart rest on it: a win counts as
  // the opponent's grade plus 50, a loss as the grade minus 50, a draw as the grade itself.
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
  // The whole text is compared, layout included. A blank number or date is null, while a blank
  // character field is an empty string, and RESULT keeps its one decimal as 1.0.
  // ExportedJsonImportsBack also depends on this layout, through the line numbers it expects.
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
  // In the file the quotes inside the name are escaped with a backslash; the C++ literal has to
  // escape both once more.
  EXPECT_NE(club.out.find("\"NAME\": \"Cy, \\\"Rook\\\"\""), std::string::npos) << club.out;
  EXPECT_NE(club.out.find("\"NAME\": \"René Roux\""), std::string::npos);
  // The deletion mark is a true or false here, where CSV has 1 or an empty cell.
  EXPECT_NE(club.out.find("\"NOTES\": \"\",\n      \"deleted\": true"), std::string::npos);
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// The example club and its personal games, exported and imported into the empty files of
// spare/: the same records byte for byte, the same CSV again, sound indexes.
TEST(CommandDataRoundTrip, ExportedDataImportsIntoEmptyFilesByteForByte) {
  ScratchDirectory dir;
  std::string data = EXAMPLE_DATA_DIR;
  // parent_path drops the last part of the path, so spare/ is looked for beside the example
  // folder. This needs a path without a slash at its end, since only the slash would be dropped
  // otherwise.
  std::string spare = std::filesystem::path(data).parent_path().string() + "/spare";
  for (const auto& entry : std::filesystem::directory_iterator(spare)) {
    std::filesystem::copy_file(entry.path(), dir.path() + "/" + entry.path().filename().string());
  }
  for (const char* table : {"club", "personal"}) {
    ProgramRun exported = run_clubbook({"-C", data, "export", table});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    write_file(dir.path() + "/" + table + ".csv", exported.out);
    // The example club holds a mistyped result of 2: a restore takes it as it is.
    ProgramRun refused =
        run_clubbook({"-C", dir.path(), "import", table, dir.path() + "/" + table + ".csv"});
    // The std::string makes this a comparison of text; two const char* would compare addresses.
    // The club file is refused for its result of 2, while the personal file has nothing to refuse
    // and so is really imported at this point.
    EXPECT_EQ(refused.exit_code, table == std::string("club") ? 1 : 0) << refused.err;
    // That first import filled the personal table. Its table and index go back to the empty ones,
    // or the import below would find every game already there and fail.
    if (refused.exit_code == 0) {
      write_file(dir.path() + "/" + table + ".csv", exported.out);
      for (const char* file : {"CHESS3.DBF", "CH4.NDX"}) {
        std::filesystem::copy_file(spare + "/" + file, dir.path() + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    ProgramRun imported = run_clubbook({"-C", dir.path(), "import", table,
                                        dir.path() + "/" + table + ".csv", "--allow-input-errors"});
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    // One line for each record plus the header, which is taken off. This holds only while no cell
    // of the example data contains a line break.
    long lines = std::count(exported.out.begin(), exported.out.end(), '\n') - 1;
    EXPECT_EQ(imported.out, std::string(table == std::string("club") ? "CHESS2" : "CHESS3") +
                                ".DBF: " + std::to_string(lines) + " records added\n");
    EXPECT_EQ(run_clubbook({"-C", dir.path(), "export", table}).out, exported.out) << table;
    // The same file again: every game is already there.
    ProgramRun again = run_clubbook({"-C", dir.path(), "import", table,
                                     dir.path() + "/" + table + ".csv", "--allow-input-errors"});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.err.find(".csv:2: the same game is already in CHESS"), std::string::npos)
        << again.err;
  }
  // Compared only after both imports, straight from the table files, so it also catches
  // differences that an export would not show.
  for (const char* file : {"CHESS2.DBF", "CHESS3.DBF"}) {
    EXPECT_EQ(record_bytes(dir.path() + "/" + file), record_bytes(data + "/" + file)) << file;
  }
  ProgramRun check = run_clubbook({"-C", dir.path(), "check"});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  // spare/ has no options record: the movement is given.
  EXPECT_EQ(run_clubbook({"-C", dir.path(), "grades", "--movement", "50"}).out,
            run_clubbook({"-C", data, "grades"}).out);
}

// tm_year counts from 1900, so in 2024 it is 124 and the result 2025. The import's upper date
// limit moves with the clock, and the expected message has to be worked out the same way at run
// time.
int next_year() {
  std::time_t now = std::time(nullptr);
  return localtime(&now)->tm_year + 1900 + 1;
}

// Each kind of bad row, with a good row among them: every one is reported, with the text quoted
// from the file shown safe, and nothing is added.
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
             "3,Good Row,1990-09-01,150,1,,\n"
             "1,René Roux,10/01/2020,110,0.5,,\n"
             "1,Ann Whitlaw,2020-01-11,110,0.5,,\n"
             "3,Good Rowe,1990-09-02,150,1,,\n"
             "3,Good Row,1990-09-03,150,2,,\n"
             ",Good Row,1990-09-04,150,1,,\n"
             "3,Good Row,,,,,\n"
             "3,Good Row,1899-12-31,150,1,,\n"
             "3,Good Row,2207-03-01,150,1,,\n"
             "3,Good Row,02/13/1990,150,1,,\n"
             "3,Good Row,1990-09-05,\x1b[2J,1,,\n"
             "3,Good Row,1990-09-05,150,1,\x1b]0;owned\x07,\n"
             "3,Good Row,\x1b[5m,150,1,,\n"
             "3,\"Two\nlines\",,,1.0,1,\"fine, too\"\n"
             "3,Never,\"closed\n");
  // Column names are compared without regard to case, so "name" is a second NAME. The last column
  // name carries an escape sequence, which must come back as visible text in the message.
  write_file(scratch("header.csv"), "PLAYER,FOO,NAME,name,\x1b[31mX\n1,x,y,z,\n");
  write_file(scratch("empty.csv"), "");
  auto before = folder_bytes(dir_.path());
  ProgramRun bad = clubbook({"import", "club", scratch("bad.csv")});
  EXPECT_EQ(bad.exit_code, 1);
  std::string f = scratch("bad.csv");
  const std::string lines[] = {
      ":3: NAME: longer than 15 characters",
      ":4: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 1990-02-30",
      ":5: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 31/04/1991",
      ":6: GRADE: not a number: 15x",
      ":7: GRADE: 12345 does not fit in 4 characters",
      ":7: RESULT: 0.25 has more than 1 decimal",
      ":8: NAME: character U+20AC (€) is not in code page 437",
      ":8: deleted: 1 or empty, not 2",
      ":9: NAME: not UTF-8 text",
      ":10: row: 8 cells, the header has 7",
      ":11: NAME: text after the closing quote",
      ":12: NAME: a quote inside a cell that does not begin with one",
      ":14: the same game is already in CHESS2.DBF as record 3",
      ":15: NAME: player 1 is \"René Roux\" in CHESS2.DBF",
      ":16: NAME: player 3 is \"Good Row\" on line 2 of this file",
      ":17: RESULT: 2 is not 1, 0.5 or 0",
      ":18: PLAYER: blank: the game would count for no player",
      ":19: RESULT: blank: the reports would count the game as a loss",
      ":19: GRADE: blank: the reports would score the game against a grade of 0",
      ":19: DATE: blank: the chart and the dated grading lists would leave the game out",
      ":20: DATE: 1899-12-31 is before 1900",
      ":21: DATE: 2207-03-01 is after the end of " + std::to_string(next_year()),
      ":22: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 02/13/1990 (it is a date "
      "with --date-order mdy)",
      ":23: GRADE: not a number: \\x1b[2J",
      ":24: deleted: 1 or empty, not \\x1b]0;owned\\x07",
      ":25: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): \\x1b[5m",
      ":26: NAME: character U+000A is not in code page 437",
      ":28: DATE: quote not closed",
      ":13: the same game is already above, as line 2 of this file",
  };
  std::string expected;
  for (const std::string& line : lines) expected += f + line + "\n";
  EXPECT_EQ(bad.err, expected);
  EXPECT_EQ(bad.out, "");
  ProgramRun header = clubbook({"import", "club", scratch("header.csv")});
  EXPECT_EQ(header.exit_code, 1);
  std::string h = scratch("header.csv");
  EXPECT_EQ(header.err,
            h +
                ":1: FOO: no such field in the table; its fields are PLAYER (3), NAME (15), "
                "GAME_NO (3), DATE (8), EVENT (12), WHITE (12), BLACK (12), GRADE (4), RESULT "
                "(3, 1 decimal), MOVES (2), NOTES (10), and \"deleted\"\n" +
                h + ":1: NAME: a second column of that name\n" + h +
                ":1: \\x1b[31mX: no such field in the table\n");
  ProgramRun empty = clubbook({"import", "personal", scratch("empty.csv"), "--dry-run"});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.err, scratch("empty.csv") + ":1: header: no header line naming the columns\n");
  // A file that cannot be opened has no line to point at, so the message begins with the program's
  // name instead of file and line.
  ProgramRun missing = clubbook({"import", "club", scratch("none.csv")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "clubbook: " + scratch("none.csv") + ": cannot be read\n");
  ProgramRun folder = clubbook({"import", "club", dir_.path()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_EQ(folder.err, "clubbook: " + dir_.path() + ": cannot be read (a folder)\n");
  // One comparison covers all five imports above, the refused dry run among them.
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

// Columns in any case, order and subset; DD/MM/YYYY dates; CR LF line ends; a byte order mark.
TEST_F(CommandDataTest, ImportAppendsInFileOrderAndKeepsEveryIndex) {
  // The first three bytes are the UTF-8 byte order mark; if they were kept, the first column would
  // not be recognised as RESULT. The empty line and the row of bare commas both add nothing, yet
  // the message expected below counts only one skipped row.
  write_file(scratch("new.csv"),
             "\xEF\xBB\xBFresult,Player,date,name,GAME_NO,deleted,grade\r\n"
             "0.5,3,28/02/2020,Dot \xC3\xA9,6,,140\r\n"
             "1,1,2020-03-01,,,,130\r\n"
             "\r\n"
             ",,,,,,\r\n"
             "0,4,1/3/20,\"Multi, \"\"Part\"\"\",8,1,95\r\n");
  // The dry run has to go first: it must do all the checks and leave the folder as it was, so that
  // the same file can then be imported for real.
  auto before = folder_bytes(dir_.path());
  ProgramRun dry = clubbook({"import", "club", scratch("new.csv"), "--dry-run"});
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  std::string skipped = scratch("new.csv") + ": 1 row with no cell filled skipped\n";
  EXPECT_EQ(dry.out, skipped + "CHESS2.DBF: 3 records checked, nothing added (--dry-run)\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);

  ProgramRun run = clubbook({"import", "club", scratch("new.csv")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, skipped + "CHESS2.DBF: 3 records added\n");
  // Player 1's game gets the name the table has and the next game number after his 3; 1/3/20
  // is 1 March 2020, day first.
  EXPECT_EQ(clubbook({"export", "club"}).out,
            std::string(kClubCsv) +
                "3,Dot é,6,2020-02-28,,,,140,0.5,,,\n"
                "1,René Roux,4,2020-03-01,,,,130,1.0,,,\n"
                "4,\"Multi, \"\"Part\"\"\",8,2020-03-01,,,,95,0.0,,,1\n");
  EXPECT_EQ(clubbook({"check"}).exit_code, 0);
  // The club order (CH2) sees the new games among the old.
  ProgramRun grades = clubbook({"grades", "--format", "csv"});
  // Dot's only game is a draw against 140, and a draw neither adds nor takes away, so the grade is
  // 140.
  EXPECT_NE(grades.out.find("3,Dot é,1,0,0,1,0,140,"), std::string::npos) << grades.out;
}

// A folder holding a copy of the empty files of spare/.
void copy_spare_files(const std::string& folder) {
  // copy_file throws when the target exists, so the folder must not yet hold files of these names.
  std::string spare = std::filesystem::path(EXAMPLE_DATA_DIR).parent_path().string() + "/spare";
  for (const auto& entry : std::filesystem::directory_iterator(spare)) {
    std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
  }
}

// One season's games as a spreadsheet saves them in the UK (semicolons, code page 1252, day
// first with two-digit years, CR LF) and in the US (commas, UTF-8 with a byte-order mark,
// month first without leading zeros): the same records either way, and the US file read day
// first is refused with the option that reads it.
TEST_F(CommandDataTest, SpreadsheetSeasonSavedInUkAndUsForm) {
  // \xE9 and \xEB are é and ë in code page 1252, which is not valid UTF-8, so this file needs
  // --encoding. The semicolons need no option.
  write_file(scratch("uk.csv"),
             "PLAYER;NAME;DATE;EVENT;GRADE;RESULT\r\n"
             "1;Ren\xE9 Roux;04/09/20;League;140;1\r\n"
             "3;Zo\xEB Ashby;15/09/20;League;120;0.5\r\n"
             "3;Zo\xEB Ashby;02/10/20;Cup;135;0\r\n"
             "1;Ren\xE9 Roux;13/10/20;Cup;150;0.5\r\n");
  write_file(scratch("us.csv"),
             "\xEF\xBB\xBFPLAYER,NAME,DATE,EVENT,GRADE,RESULT\n"
             "1,René Roux,9/4/2020,League,140,1\n"
             "3,Zoë Ashby,9/15/2020,League,120,0.5\n"
             "3,Zoë Ashby,10/2/2020,Cup,135,0\n"
             "1,René Roux,10/13/2020,Cup,150,0.5\n");
  // A second club equal to the first, made before either import, so that both files start from the
  // same records. The CSV inputs are left behind.
  ScratchDirectory us_club;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().extension() != ".csv")
      std::filesystem::copy_file(entry.path(),
                                 us_club.path() + "/" + entry.path().filename().string());
  }
  auto before = folder_bytes(us_club.path());
  ProgramRun day_first = run_clubbook({"-C", us_club.path(), "import", "club", scratch("us.csv")});
  EXPECT_EQ(day_first.exit_code, 1);
  std::string us = scratch("us.csv");
  // Read day first, 9/4 and 10/2 pass as 9 April and 10 February, the wrong days. Only 9/15 and
  // 10/13 give the order away, which is why two bad rows must refuse the whole file and not just
  // themselves.
  EXPECT_EQ(day_first.err,
            us +
                ":3: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 9/15/2020 (it is a "
                "date with --date-order mdy)\n" +
                us +
                ":5: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 10/13/2020 (it is "
                "a date with --date-order mdy)\n");
  EXPECT_EQ(folder_bytes(us_club.path()), before);

  ProgramRun uk = clubbook({"import", "club", scratch("uk.csv"), "--encoding", "cp1252"});
  EXPECT_EQ(uk.exit_code, 0) << uk.err;
  EXPECT_EQ(uk.out, "CHESS2.DBF: 4 records added\n");
  ProgramRun us_run = run_clubbook(
      {"-C", us_club.path(), "import", "club", scratch("us.csv"), "--date-order", "mdy"});
  EXPECT_EQ(us_run.exit_code, 0) << us_run.err;
  // The files have no GAME_NO column, so each player is numbered on from the highest number he
  // has: player 1 from 3 to 4 and 5, player 3, who is new, from 1.
  std::string season = std::string(kClubCsv) +
                       "1,René Roux,4,2020-09-04,League,,,140,1.0,,,\n"
                       "3,Zoë Ashby,1,2020-09-15,League,,,120,0.5,,,\n"
                       "3,Zoë Ashby,2,2020-10-02,Cup,,,135,0.0,,,\n"
                       "1,René Roux,5,2020-10-13,Cup,,,150,0.5,,,\n";
  EXPECT_EQ(clubbook({"export", "club"}).out, season);
  EXPECT_EQ(run_clubbook({"-C", us_club.path(), "export", "club"}).out, season);
  EXPECT_EQ(clubbook({"check"}).exit_code, 0);
}

// The JSON that export writes imports again (with the same checks), record for record.
TEST_F(CommandDataTest, ExportedJsonImportsBack) {
  ScratchDirectory empty;
  copy_spare_files(empty.path());
  for (const char* table : {"club", "personal"}) {
    std::string json = scratch(std::string(table) + ".json");
    // The input files are written to the fixture's folder and imported into the other one, so the
    // snapshots of the empty club are not disturbed.
    write_file(json, clubbook({"export", table, "--format", "json"}).out);
    auto before = folder_bytes(empty.path());
    ProgramRun checked = run_clubbook({"-C", empty.path(), "import", table, json});
    EXPECT_EQ(checked.exit_code, 1) << table;  // the test club holds blank grades and dates
    EXPECT_EQ(folder_bytes(empty.path()), before);
    ProgramRun taken =
        run_clubbook({"-C", empty.path(), "import", table, json, "--allow-input-errors"});
    EXPECT_EQ(taken.exit_code, 0) << taken.err;
    // CSV is compared although JSON was imported: both exports come from tables, so equal text
    // means that the values survived the way through JSON.
    EXPECT_EQ(run_clubbook({"-C", empty.path(), "export", table}).out,
              clubbook({"export", table}).out);
  }
  ProgramRun club = run_clubbook(
      {"-C", empty.path(), "import", "personal", scratch("personal.json"), "--allow-input-errors"});
  EXPECT_EQ(club.exit_code, 1);
  EXPECT_EQ(club.err, scratch("personal.json") +
                          ":60: the same game is already in CHESS3.DBF as record 1\n" +
                          scratch("personal.json") +
                          ":72: the same game is already in CHESS3.DBF as record 2\n");
  write_file(scratch("broken.json"), "{\"records\": [\n  {\"GAME_NO\": 1,\n  \"DATE\": \x1b}\n]}");
  ProgramRun broken = clubbook({"import", "personal", scratch("broken.json")});
  EXPECT_EQ(broken.exit_code, 1);
  // 14 is the length of ":3: not JSON: ". What the parser says after that is left open, except
  // that it may not contain the escape character.
  EXPECT_EQ(broken.err.substr(0, scratch("broken.json").size() + 14),
            scratch("broken.json") + ":3: not JSON: ")
      << broken.err;
  EXPECT_EQ(broken.err.find('\x1b'), std::string::npos);
}

// Character cells a spreadsheet would run as formulas are written with a leading "'" (in the
// grading list too); numbers are never touched; the import takes the guard away again.
TEST_F(CommandDataTest, FormulaCellsAreGuardedAndRoundTripByteForByte) {
  // The three text cells begin with =, - and @. The grade of -40 begins with a minus too, but it
  // is a number and must come out without the guard.
  write_file(scratch("formula.csv"),
             "PLAYER,NAME,DATE,GRADE,RESULT,NOTES,EVENT\n"
             "5,=HYPERLINK(x),2020-01-01,-40,1,-resigned,@home\n");
  ProgramRun run = clubbook({"import", "club", scratch("formula.csv")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string exported = clubbook({"export", "club"}).out;
  EXPECT_NE(exported.find("\n5,'=HYPERLINK(x),1,2020-01-01,'@home,,,-40,1.0,,'-resigned,\n"),
            std::string::npos)
      << exported;
  // One win against -40 scores -40 + 50 = 10.
  EXPECT_NE(clubbook({"grades", "--format", "csv"}).out.find(",5,'=HYPERLINK(x),1,1,0,0,0,10,"),
            std::string::npos);
  ScratchDirectory empty;
  copy_spare_files(empty.path());
  write_file(scratch("all.csv"), exported);
  // The club also holds games with blank grades and dates, so its export is accepted again only
  // with --allow-input-errors.
  ProgramRun again = run_clubbook(
      {"-C", empty.path(), "import", "club", scratch("all.csv"), "--allow-input-errors"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(run_clubbook({"-C", empty.path(), "export", "club"}).out, exported);
  // If the import kept the guard, the "'" would be stored in NAME, EVENT and NOTES and the bytes
  // would differ. scratch() reaches the first club's own table here, as both lie in the same
  // folder.
  EXPECT_EQ(record_bytes(empty.path() + "/CHESS2.DBF"), record_bytes(scratch("CHESS2.DBF")));
}

// A PGN file: the player is the options record's name when no --player is given, found word by
// word; a game whose opponent has no usable Elo is refused as a blank grade; letters code page
// 437 lacks lose their accents; text from the file is shown safe; a second import finds every
// game already there.
TEST_F(CommandDataTest, PgnGamesThatWouldScoreWrongAreRefused) {
  std::string file = scratch("online.pgn");
  write_file(file,
             "[Event \"Blitz\"]\n[Date \"2020.05.01\"]\n[White \"Retary, Sec\"]\n"
             "[Black \"\xC5\x81ukasz \xC5\x90sz\"]\n[Result \"1-0\"]\n[BlackElo \"1850\"]\n\n"
             "1. e4 1-0\n\n"
             "[Event \"Online\"]\n[Date \"2020.05.02\"]\n[White \"Kowalczyk, Zo\xC3\xAB\"]\n"
             "[Black \"SecRetary\"]\n[Result \"0-1\"]\n[WhiteElo \"?\"]\n\n1. d4 0-1\n\n"
             "[Event \"\x1b[2JOdd\"]\n[White \"Somebody\"]\n[Black \"Else\x1b]0;t\x07\"]\n"
             "[Result \"1-0\"]\n\n1. c4 1-0\n");
  write_file(scratch("dates.pgn"),
             "[Event \"Blitz\"]\n[Date \"2020.02.30\"]\n[White \"Retary, Sec\"]\n"
             "[Black \"Ashby, Zo\xC3\xAB\"]\n[Result \"0-1\"]\n[BlackElo \"1700\"]\n\n1. e4 0-1\n");
  // 30 February is refused, not stored as a blank date. The message gives the line where the game
  // begins and the date rewritten with dashes.
  ProgramRun no_date = clubbook({"import", "personal", scratch("dates.pgn")});
  EXPECT_EQ(no_date.exit_code, 1);
  EXPECT_EQ(no_date.err,
            scratch("dates.pgn") +
                ":1: DATE: not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 2020-02-30\n");
  // A game of other people is no error: it is listed on standard output, whether the import then
  // goes through or not.
  std::string left_out = "1 game left out:\n  " + file +
                         ":19: Somebody - Else\\x1b]0;t\\x07: \"Sec Retary\" on neither side\n";
  auto before = folder_bytes(dir_.path());
  // The first game is good, but it is not added either: one refused game holds back the whole
  // file.
  ProgramRun refused = clubbook({"import", "personal", file});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            file + ":10: GRADE: blank: the opponent's Elo is not a rating (WhiteElo \"?\")\n");
  EXPECT_EQ(
      refused.out,
      left_out + file +
          ": 2 letters that code page 437 lacks written without the accent (Ł as L, Ő as O)\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);

  ProgramRun taken = clubbook({"import", "personal", file, "--allow-input-errors"});
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
  EXPECT_EQ(taken.out,
            left_out + file +
                ": 2 letters that code page 437 lacks written without the accent (Ł as L, Ő as "
                "O)\nCHESS3.DBF: 2 records added\n");
  // The new games are numbered 8 and 9, on from 7. The grade is (1850 - 700) / 7.5 = 153.3, stored
  // as 153, and the unknown Elo stays blank. "Kowalczyk, Z" is cut at the 12 characters of WHITE,
  // and the win with Black counts as 1.0.
  EXPECT_EQ(clubbook({"export", "personal"}).out,
            "GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT,MOVES,NOTES,deleted\n"
            "7,1991-03-14,County,,,,1.0,,,\n"
            "3,,,,,,0.5,,,\n"
            "8,2020-05-01,Blitz,\"Retary, Sec\",Lukasz Osz,153,1.0,1,,\n"
            "9,2020-05-02,Online,\"Kowalczyk, Z\",SecRetary,,1.0,1,,\n");
  before = folder_bytes(dir_.path());
  // The same file must be recognised from what was stored, with names cut short and accents lost.
  // Only --allow-duplicates, tried last, lets the games in a second time.
  ProgramRun again = clubbook({"import", "personal", file, "--allow-input-errors"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.err, file + ":1: the same game is already in CHESS3.DBF as record 3\n" + file +
                           ":10: the same game is already in CHESS3.DBF as record 4\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
  ProgramRun allowed =
      clubbook({"import", "personal", file, "--allow-input-errors", "--allow-duplicates"});
  EXPECT_EQ(allowed.exit_code, 0) << allowed.err;
}

TEST_F(CommandDataTest, TablesHeldByARunningClubbookTakeNoImport) {
  write_file(scratch("new.csv"), "PLAYER,NAME\n4,Held\n");
  club_open();  // this process holds the tables' locks, as the running program does
  // A negative number would mean that the table was not opened here, and the import below would
  // then meet no lock.
  ASSERT_GE(chess_tables().chess2, 0);
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"import", "club", scratch("new.csv")});
  EXPECT_EQ(run.exit_code, 1);
  // All three tables are named although the import is for the club alone, so a lock on one table
  // is enough to turn the command away.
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
  // A game without a date and one whose opponent has no Elo are refused unless taken as they
  // are (see PgnGamesThatWouldScoreWrongAreRefused).
  ProgramRun run =
      clubbook({"import", "personal", file, "--player", "MERRIMAN", "--allow-input-errors"});
  // MERRIMAN matches without regard to case. Text is cut to the field: "County "A" L" and
  // "Merriman, Al" are exactly 12 characters. The game without a date gets a blank DATE, and the
  // one whose opponent has no Elo a blank GRADE.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Three reasons leave a game out: no result yet, the player on neither side, or a name that fits
  // both sides so that his colour cannot be told. None of them makes the command fail.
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
    // The message from the line number on; the path and a colon are put in front of it below.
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
  // The count is 3, as for MERRIMAN, but the games differ: "MERRIMAN, A." drops out, and the game
  // against Alexandra comes in, because "Alex" now fits one side only.
  ProgramRun dry = clubbook({"import", "personal", kImports + "/games.pgn", "--player", "Alex",
                             "--dry-run", "--allow-input-errors"});
  EXPECT_EQ(dry.exit_code, 0);
  EXPECT_NE(dry.out.find("CHESS3.DBF: 3 records checked, nothing added (--dry-run)\n"),
            std::string::npos)
      << dry.out;  // "Alex" is no word of "MERRIMAN, A." nor of "Merriman, Alexandra"
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandDataTest, UsageErrorsOfTheDataCommands) {
  // These must fail on the arguments alone. x.csv is never created, yet the exit code is 2 and not
  // the 1 of a file that cannot be read. --player belongs to PGN files and the personal table, and
  // a date that does not exist, such as 30/02/2020, is a usage error too.
  const std::vector<std::vector<std::string>> commands = {
      {"export", "games"},
      {"export", "club", "--format", "xml"},
      {"import", "options", "x.csv"},
      {"import", "club"},
      {"import", "club", kImports + "/games.pgn", "--player", "Alex"},
      {"import", "personal", kImports + "/games.pgn", "--player", ""},
      {"import", "club", "x.csv", "--date-order", "dym"},
      {"import", "club", "x.csv", "--encoding", "utf-16"},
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

// The shell's status is 0 only if the command was found and succeeded, so this serves both to ask
// whether a tool is installed and to run it. Its output is thrown away.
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
  // A missing tool fails the test instead of skipping it, so the drawing is not left unchecked
  // without notice.
  ASSERT_TRUE(tool_runs("xmllint --version")) << "xmllint (libxml2-utils) is needed";
  // Without --valid, xmllint only asks whether the file is well-formed XML; whether it can be
  // drawn is for rsvg-convert to show.
  EXPECT_TRUE(tool_runs("xmllint --noout '" + scratch("chart.svg") + "'"));
  ASSERT_TRUE(tool_runs("rsvg-convert --version")) << "rsvg-convert (librsvg2-bin) is needed";
  EXPECT_TRUE(
      tool_runs("rsvg-convert -o '" + scratch("chart.png") + "' '" + scratch("chart.svg") + "'"));
  std::string png = file_bytes(scratch("chart.png"));
  // An unwritten picture would read as an empty string. More than 24 bytes means that width and
  // height, bytes 16 to 23, are there to be read.
  ASSERT_GT(png.size(), 24u);
  // PNG stores numbers high byte first. The signature takes 8 bytes and the length and type of the
  // first chunk 8 more, so the width begins at 16 and the height at 20. 800 is 00 00 03 20: 3 *
  // 256 + 32.
  auto be32 = [&](std::size_t at) {
    return static_cast<unsigned char>(png[at]) << 24 |
           static_cast<unsigned char>(png[at + 1]) << 16 |
           static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 800);
  EXPECT_EQ(be32(20), 400);
  // Both files lie in the club's folder and were written after the snapshot, so they have to go
  // before the last comparison.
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
