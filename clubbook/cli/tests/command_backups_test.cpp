// Backups, undo and pack run as a script runs them: the real binary on a copy of the example
// club. An import and a pack keep the tables they change in backup/; undo puts the newest back
// when nothing has changed the files since, else refuses and changes no byte.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

// Club rows start with the player's number and name; two of them make an import that changes the
// table and both its indexes.
constexpr const char* kTwoGames =
    "PLAYER,NAME,GAME_NO,DATE,EVENT,GRADE,RESULT\n"
    "13,Mary Oakes,1,1991-06-01,Away,120,1.0\n"
    "13,Mary Oakes,2,1991-06-08,Home,130,0.5\n";

// Personal games have no player columns, and they go to CHESS3.DBF, so this import touches other
// files than the one above.
constexpr const char* kOnePersonalGame =
    "GAME_NO,DATE,EVENT,GRADE,RESULT\n"
    "41,1991-06-02,County,150,0.0\n";

// Gives each test its own copy of the example club and runs the program on it. tree_bytes sees the
// whole folder with backup/, while tables leaves the backups out: tests use the first to show that
// nothing at all changed and the second to compare the club before and after an undo.
class CommandBackupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(EXAMPLE_DATA_DIR)) {
      fs::copy_file(entry.path(), dir_.path() + "/" + entry.path().filename().string());
    }
    // The CSV files lie beside the club's folder, since one inside it would turn up in tree_bytes
    // as a change. The scratch folder's own name makes this one distinct.
    csv_folder_ = dir_.path() + "/../" + fs::path(dir_.path()).filename().string() + "-csv";
    fs::create_directory(csv_folder_);
  }
  // The folder is outside dir_, so it has to be removed separately.
  void TearDown() override { fs::remove_all(csv_folder_); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    // Naming the folder with -C makes a run independent of the test's own current directory.
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }
  // A CSV file outside the club's folder.
  std::string csv(const std::string& name, const std::string& text) {
    std::string path = csv_folder_ + "/" + name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program reads it. Binary mode keeps the line ends as given, and a name used again
    // overwrites the earlier file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::vector<std::string> backups() const {
    std::vector<std::string> names;
    if (!fs::exists(dir_.path() + "/backup")) return names;
    for (const auto& entry : fs::directory_iterator(dir_.path() + "/backup")) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order. The names start with the date and time, so
    // sorting puts the oldest first.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The club's files without the backups.
  std::map<std::string, std::string> tables() const {
    std::map<std::string, std::string> files = tree_bytes(dir_.path());
    // rfind with position 0 tests only for a prefix, so this drops the paths that begin with
    // "backup".
    std::erase_if(files, [](const auto& f) { return f.first.rfind("backup", 0) == 0; });
    return files;
  }
  // Marks club games deleted, as the browse screen does.
  void delete_club_games(std::initializer_list<long> records) {
    // Works on the tables inside the test's own process, and club_open finds them through the
    // current directory, so that is switched for the time being and put back at the end.
    fs::path previous = fs::current_path();
    fs::current_path(dir_.path());
    club_open();
    table_select(chess_tables().chess2);
    for (long record : records) ASSERT_EQ(delete_record(record), 0);
    // The tables must be closed before the next run of the program, which would otherwise find
    // them locked.
    ASSERT_EQ(close_all(), 0);
    store_reset();
    fs::current_path(previous);
  }

  ScratchDirectory dir_;
  std::string csv_folder_;
};

TEST_F(CommandBackupsTest, AnImportKeepsItsTableAndUndoPutsItBackByteForByte) {
  auto before = tree_bytes(dir_.path());
  std::string games = csv("june.csv", kTwoGames);
  ProgramRun import = clubbook({"import", "club", games});
  ASSERT_EQ(import.exit_code, 0) << import.err;
  EXPECT_EQ(import.out, "CHESS2.DBF: 2 records added\n");
  std::vector<std::string> made = backups();
  ASSERT_EQ(made.size(), 1u);
  const std::string folder = "backup/" + made[0];
  auto after = tree_bytes(dir_.path());
  // The copies are the files as they were before the import.
  for (const char* name : {"CHESS2.DBF", "CH2.NDX", "CH3.NDX"}) {
    EXPECT_EQ(after.at(folder + "/" + name), before.at(name)) << name;
    // Adding records changes the table and both indexes, so all three have to differ from before;
    // if one did not, the copy above would prove little.
    EXPECT_NE(after.at(name), before.at(name)) << name;
  }
  // A table the import did not touch gets no copy.
  EXPECT_EQ(after.count(folder + "/CHESS3.DBF"), 0u);

  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  EXPECT_EQ(undo.out, "CHESS2.DBF, CH2.NDX and CH3.NDX restored as they were before import club " +
                          games + " (" + folder + ")\n");
  // before covers the whole folder, but it was taken when there was no backup/, so it can be
  // compared with tables().
  EXPECT_EQ(tables(), before);
  // An undo uses its backup up, which is why the second one below finds nothing.
  EXPECT_EQ(backups(), std::vector<std::string>{});

  auto undone = tree_bytes(dir_.path());
  ProgramRun again = clubbook({"undo"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "clubbook: no backup to undo (backup/ holds none)\n");
  EXPECT_EQ(tree_bytes(dir_.path()), undone);
}

TEST_F(CommandBackupsTest, UndoRefusesWhenAFileChangedSinceNamingItAndChangesNothing) {
  std::string games = csv("june.csv", kTwoGames);
  ASSERT_EQ(clubbook({"import", "club", games}).exit_code, 0);
  const std::string folder = "backup/" + backups().at(0);
  struct Change {
    const char* file;
    const char* bytes;
  };
  // Tries an index and then the table itself: a single byte added at the end of either is enough
  // for a refusal.
  for (const Change& change : {Change{"CH3.NDX", "x"}, Change{"CHESS2.DBF", "\x1a"}}) {
    std::string path = dir_.path() + "/" + change.file;
    std::ofstream(path, std::ios::binary | std::ios::app) << change.bytes;
    auto before = tree_bytes(dir_.path());
    ProgramRun undo = clubbook({"undo"});
    EXPECT_EQ(undo.exit_code, 1) << change.file;
    EXPECT_EQ(undo.out, "");
    // The message names the changed file, the run with its arguments and the backup folder, so the
    // loop also shows that the right file is blamed.
    EXPECT_EQ(undo.err, std::string("clubbook: ") + change.file +
                            " has changed since import club " + games + " (" + folder +
                            "): nothing restored\n");
    EXPECT_EQ(tree_bytes(dir_.path()), before) << change.file;
    // Takes the added byte off again, so the next round starts from the files as the import left
    // them.
    fs::resize_file(path, fs::file_size(path) - 1);
  }
  // With the bytes back as they were undo works, although the files have been written to since:
  // the contents decide, not the time of the last change.
  EXPECT_EQ(clubbook({"undo"}).exit_code, 0);
}

// The two imports change different tables, so each undo shows by its files which run it took back:
// first the club import, the newest, then the personal one.
TEST_F(CommandBackupsTest, UndoGoesBackOneRunAtATime) {
  auto original = tables();
  std::string personal = csv("county.csv", kOnePersonalGame);
  std::string club = csv("june.csv", kTwoGames);
  ASSERT_EQ(clubbook({"import", "personal", personal}).exit_code, 0);
  auto after_personal = tables();
  ASSERT_EQ(clubbook({"import", "club", club}).exit_code, 0);
  // Two folders are needed even when both runs fall in the same second.
  ASSERT_EQ(backups().size(), 2u);

  ProgramRun first = clubbook({"undo"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("restored as they were before import club " + club), std::string::npos)
      << first.out;
  // The personal games must still be there; an undo that went back to the very start would fail
  // here.
  EXPECT_EQ(tables(), after_personal);
  ProgramRun second = clubbook({"undo"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  // Cuts the message before the folder's name, which depends on the clock.
  EXPECT_EQ(second.out.substr(0, second.out.find(" (")),
            "CHESS3.DBF and CH4.NDX restored as they were before import personal " + personal);
  EXPECT_EQ(tables(), original);
}

TEST_F(CommandBackupsTest, TheLastTenBackupsAreKept) {
  std::vector<std::string> first;
  // One run more than the number kept, so exactly one backup has to go.
  for (int run = 1; run <= 11; ++run) {
    // Each run another game (the same game twice is refused).
    std::string text = std::string("PLAYER,NAME,GAME_NO,DATE,GRADE,RESULT\n20,Run,") +
                       std::to_string(run) + ",1991-06-01," + std::to_string(100 + run) + ",1.0\n";
    ProgramRun import = clubbook({"import", "club", csv("run.csv", text)});
    ASSERT_EQ(import.exit_code, 0) << import.err;
    // Remembers the folder of the first run while it is the only one; it is the oldest and must be
    // the one dropped.
    if (run == 1) first = backups();
  }
  std::vector<std::string> kept = backups();
  EXPECT_EQ(kept.size(), 10u);
  ASSERT_EQ(first.size(), 1u);
  // Counting ten is not enough, since dropping the newest would also leave ten.
  EXPECT_EQ(std::find(kept.begin(), kept.end(), first[0]), kept.end()) << first[0];
}

// A second run in the same second gets a folder of its own: here every name of the next few
// seconds is taken already (by folders that are no backups, without their record).
TEST_F(CommandBackupsTest, ARunInASecondTakenAlreadyGetsAFolderOfItsOwn) {
  std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  // Takes the names of five seconds, so the import meets a taken one even if it starts a little
  // late.
  for (int s = 0; s < 5; ++s) {
    std::time_t moment = now + s;
    char name[64];
    // The folders are named by local time, so the names made here have to be local too.
    std::strftime(name, sizeof name, "%Y-%m-%dT%H%M%S", std::localtime(&moment));
    taken.push_back(name);
    fs::create_directories(dir_.path() + "/backup/" + name);
  }
  // tables() is used because backup/ already holds the folders just made, which would get in the
  // way of the comparison at the end.
  auto before = tables();
  ASSERT_EQ(clubbook({"import", "club", csv("june.csv", kTwoGames)}).exit_code, 0);
  std::vector<std::string> made;
  // Whatever is not among the names taken beforehand must come from the import.
  for (const std::string& name : backups()) {
    if (std::find(taken.begin(), taken.end(), name) == taken.end()) made.push_back(name);
  }
  ASSERT_EQ(made.size(), 1u);
  // The new name is the taken one with "-2" added; the next check makes sure the part before it
  // really was taken.
  EXPECT_EQ(made[0].substr(made[0].size() - 2), "-2");
  EXPECT_NE(std::find(taken.begin(), taken.end(), made[0].substr(0, made[0].size() - 2)),
            taken.end());
  // Undo has to pass over the empty folders, some of them with later times, and find the one that
  // holds a backup.
  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_NE(undo.out.find("(backup/" + made[0] + ")"), std::string::npos) << undo.out;
  EXPECT_EQ(tables(), before);
}

TEST_F(CommandBackupsTest, PackListsWhatItRemovesRebuildsTheIndexesAndUndoesByteForByte) {
  // Record 3 lies near the start and record 150 is the last, so the pack has to close a gap and
  // also shorten the end.
  delete_club_games({3, 150});
  // Taken after the marking, so undo has to bring back the deletion marks along with the records.
  auto before = tree_bytes(dir_.path());
  ProgramRun pack = clubbook({"pack"});
  ASSERT_EQ(pack.exit_code, 0) << pack.err;
  EXPECT_EQ(pack.err, "");
  std::vector<std::string> made = backups();
  ASSERT_EQ(made.size(), 1u);
  // Each removed record is printed in full with its old number, so the output alone tells what was
  // lost: 150 records less 2 leaves 148.
  EXPECT_EQ(pack.out,
            "CHESS2.DBF: record 3 removed: "
            "5,Elsie Garner,1,1990-09-01,Abbey Road,O.Ilsley,E.Garner,120,0.0,46,resigned\n"
            "CHESS2.DBF: record 150 removed: "
            "1,Ann Whitlow,16,1990-12-13,Marlow Town,W.Fairley,A.Whitlow,159,1.0,35,ending\n"
            "CHESS2.DBF: 2 records removed, 148 left; CH2.NDX and CH3.NDX rebuilt\n"
            "backup/" +
                made[0] + ": the tables as they were ('clubbook undo' puts them back)\n");
  // A check of the club after the pack shows that the rebuilt indexes agree with the shorter
  // table.
  ProgramRun check = clubbook({"check"});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  ProgramRun exported = clubbook({"export", "club"});
  EXPECT_EQ(exported.out.find(",1\n"), std::string::npos);  // no deleted record left
  // One heading line and the 148 records left make 149.
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 149);

  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_EQ(undo.out, "CHESS2.DBF, CH2.NDX and CH3.NDX restored as they were before pack (backup/" +
                          made[0] + ")\n");
  EXPECT_EQ(tables(), before);
}

TEST_F(CommandBackupsTest, PackWithNoDeletedRecordChangesNothing) {
  auto before = tree_bytes(dir_.path());
  ProgramRun pack = clubbook({"pack"});
  EXPECT_EQ(pack.exit_code, 0) << pack.err;
  EXPECT_EQ(pack.out, "nothing to pack: no table holds a deleted record\n");
  // Compares the whole folder, so a backup made for nothing would be noticed too.
  EXPECT_EQ(tree_bytes(dir_.path()), before);
}

// Files copied from a DOS disk keep their lower-case names, in the backup and when put back.
TEST_F(CommandBackupsTest, FilesNamedInLowerCaseKeepTheirNames) {
  for (const char* name :
       {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX", "CH2.NDX", "CH3.NDX", "CH4.NDX"}) {
    std::string lower = name;
    // tolower is defined only for values of an unsigned char, hence the inner cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(dir_.path() + "/" + name, dir_.path() + "/" + lower);
  }
  auto before = tree_bytes(dir_.path());
  ASSERT_EQ(clubbook({"import", "club", csv("june.csv", kTwoGames)}).exit_code, 0);
  const std::string folder = "backup/" + backups().at(0);
  auto after = tree_bytes(dir_.path());
  // The copy is looked up in lower case, and at() throws if it was stored under the upper-case
  // name.
  EXPECT_EQ(after.at(folder + "/chess2.dbf"), before.at("chess2.dbf"));
  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  // The message shows the names found on disk, not the standard ones.
  EXPECT_EQ(undo.out.substr(0, undo.out.find(" restored")), "chess2.dbf, ch2.ndx and ch3.ndx");
  EXPECT_EQ(tables(), before);
}

// Both commands need something to do, or they would stop for another reason than the lock: the
// deleted record is there for pack and the import for undo.
TEST_F(CommandBackupsTest, TablesHeldByARunningClubbookAreNeitherPackedNorPutBack) {
  delete_club_games({3});
  ASSERT_EQ(clubbook({"import", "club", csv("june.csv", kTwoGames)}).exit_code, 0);
  fs::path previous = fs::current_path();
  fs::current_path(dir_.path());
  club_open();  // this process holds the tables' locks, as the running program does
  fs::current_path(previous);
  // Makes sure the table was really opened here; without that there would be no lock and the runs
  // below would prove nothing.
  ASSERT_GE(chess_tables().chess2, 0);
  auto before = tree_bytes(dir_.path());
  for (const char* command : {"pack", "undo"}) {
    ProgramRun run = clubbook({command});
    EXPECT_EQ(run.exit_code, 1) << command;
    // All three tables are reported, although pack and undo have work in CHESS2.DBF only, and both
    // commands give the same text.
    EXPECT_EQ(run.err,
              "CHESS1.DBF: Locking a File (error 400)\nCHESS2.DBF: Locking a File (error 400)\n"
              "CHESS3.DBF: Locking a File (error 400)\n")
        << command;
    EXPECT_EQ(run.out, "") << command;
  }
  EXPECT_EQ(tree_bytes(dir_.path()), before);
}

// A run stopped part way (kill -9) never recorded the files as it left them: undo cannot tell
// whether anything changed them since, and leaves the copies where they are.
TEST_F(CommandBackupsTest, UndoOfARunThatDidNotFinishIsRefused) {
  std::string games = csv("june.csv", kTwoGames);
  ASSERT_EQ(clubbook({"import", "club", games}).exit_code, 0);
  const std::string folder = "backup/" + backups().at(0);
  std::string record_path = dir_.path() + "/" + folder + "/backup.json";
  std::ifstream in(record_path);
  std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same file is opened again for writing below.
  in.close();
  // The record as the backup wrote it, before the run's end added "left" to each file.
  std::string unfinished;
  std::size_t at = 0;
  while (true) {
    // Cuts "left" out of each file's entry, from the comma before it to the closing brace of its
    // value, and keeps the text between the cuts. The comma has to go too, or the record would no
    // longer be valid JSON.
    std::size_t left = record.find(",\n      \"left\"", at);
    if (left == std::string::npos) break;
    std::size_t end = record.find('}', left);
    unfinished += record.substr(at, left - at);
    at = end + 1;
  }
  // The rest after the last cut, with the brackets that end the record.
  unfinished += record.substr(at);
  // The search depends on the record's exact indentation; if that changes nothing is cut, and the
  // test stops here instead of testing a finished run.
  ASSERT_EQ(unfinished.find("left"), std::string::npos) << unfinished;
  std::ofstream(record_path, std::ios::binary | std::ios::trunc) << unfinished;
  auto before = tree_bytes(dir_.path());
  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 1);
  // The message points to the folder, since the copies in it can still be put back by hand.
  EXPECT_EQ(undo.err, "clubbook: " + folder + ": import club " + games +
                          " did not finish, so what it left is not known: nothing restored (the "
                          "copies are in that folder)\n");
  EXPECT_EQ(tree_bytes(dir_.path()), before);
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// A run that changed nothing (an import of no rows) leaves no backup to undo.
TEST_F(CommandBackupsTest, ARunThatChangedNothingLeavesNoBackup) {
  auto before = tree_bytes(dir_.path());
  // The file holds only a heading, so the import succeeds with no row to add.
  ProgramRun import = clubbook({"import", "club", csv("empty.csv", "PLAYER,NAME\n")});
  EXPECT_EQ(import.exit_code, 0) << import.err;
  EXPECT_EQ(import.out, "CHESS2.DBF: 0 records added\n");
  EXPECT_EQ(backups(), std::vector<std::string>{});
  EXPECT_EQ(tables(), before);
}

// Undo writes only the club's own files in its folder, whatever a backup's record names.
TEST_F(CommandBackupsTest, ABackupNamingAnotherFileIsNotRestored) {
  ASSERT_EQ(clubbook({"import", "club", csv("june.csv", kTwoGames)}).exit_code, 0);
  const std::string folder = "backup/" + backups().at(0);
  std::string record_path = dir_.path() + "/" + folder + "/backup.json";
  std::ifstream in(record_path);
  std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The 9 characters are the name with its two quotes. If the record does not hold it, find gives
  // npos and replace throws, so the test cannot go on with an unaltered record.
  record.replace(record.find("\"CH3.NDX\""), 9, "\"../CH3.NDX\"");
  std::ofstream(record_path, std::ios::binary | std::ios::trunc) << record;
  auto before = tree_bytes(dir_.path());
  ProgramRun undo = clubbook({"undo"});
  EXPECT_EQ(undo.exit_code, 1);
  // One foreign name stops the whole undo: the two good files in the record are not restored
  // either.
  EXPECT_EQ(undo.err,
            "clubbook: " + folder +
                "/backup.json: ../CH3.NDX is none of the club's files: nothing restored\n");
  EXPECT_EQ(tree_bytes(dir_.path()), before);
}

}  // namespace
}  // namespace cb::test
