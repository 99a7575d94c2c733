// The program on a full disk: adding and changing a game, a report to a printer file that
// cannot be written, Reindex and Quit each show the error window with 160, the program goes
// on after the key (the menu is back and works once there is room again), and every file is
// whole afterwards.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "clubbook/app/main_menu.h"
#include "clubbook/app/start_up.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/keys.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

constexpr int kErrorKey = ' ';
constexpr int kClubGames = 3 + 44;  // the small club's three, then players 10 to 53

// Players 10 to 53 (game numbers 100 on) after the small club's games; added with the indexes
// open, the last leaf of each index is full, so a key that goes there needs a new block. Added
// without them, the indexes hold only the first three games.
void add_club_games(bool with_indexes) {
  club_store_start();
  table_open("CHESS2");
  if (with_indexes) {
    index_open("CH2");
    index_open("CH3");
  }
  for (int player = 10; player <= 53; ++player) {
    append_values({{"PLAYER", std::to_string(player)},
                   {"NAME", "Player " + std::to_string(player)},
                   {"GAME_NO", std::to_string(player + 90)}});
  }
  close_all();
  store_reset();
}

struct Case {
  const char* name;
  std::function<void()> prepare;  // before start-up
  int writes_before_full;         // -1: the disk does not fill
  std::vector<int> keys;          // from the main menu, with a key for every error window
  std::vector<std::vector<std::string>> windows;  // the texts of each error window
  bool quits = false;
  bool changes_a_game = false;  // player 99 in place of the first game's player
  bool stale_indexes = false;   // left out of date until a Reindex with room
};

void with_indexes() {
  add_club_games(true);
}

constexpr int kAddedOnAFullDisk = 60;
constexpr int kAddedWithRoom = 61;
constexpr int kChangedPlayer = 99;

const Case kCases[] = {
    {.name = "add a game",
     .prepare = with_indexes,
     .writes_before_full = 0,
     .keys = {'c', key::kEnter, key::alt('A'), '6', '0', key::kCtrlW, kErrorKey, 'x'},
     .windows = {{"CHESS2.DBF"}}},
    // The record lands in place; its new key (the field emptied, then 99) needs a new index block.
    {.name = "change a game",
     .prepare = with_indexes,
     .writes_before_full = 0,
     .keys = {'c', key::kEnter, 'm', key::kCtrlY, '9', '9', key::kCtrlW, kErrorKey, kErrorKey, 'x'},
     .windows = {{"CH2.NDX"}, {"Flushing Buffer of File:", "CHESS2.DBF"}},
     .changes_a_game = true},
    {.name = "print a report",
     .prepare =
         [] {
           with_indexes();
           ASSERT_EQ(symlink("/dev/full", "CLUBBOOK.PRN"), 0);  // every byte written fails
         },
     .writes_before_full = -1,
     // Personal Games Summary; in its review, 1 into REPTYPE (the printer), Ctrl-W, leave.
     .keys = {'p', 'p', 'p', key::kEnter, 'm', key::kEnter, key::kEnter, key::kEnter, key::kEnter,
              key::kEnter, key::kEnter, '1', key::kCtrlW, 'x', kErrorKey},
     .windows = {{"Printer: CLUBBOOK.PRN"}}},
    // Each new tree is written to a new file beside its index before it takes the index's
    // place: every one needs room of its own, and each old index stays as it was.
    {.name = "reindex",
     .prepare = with_indexes,
     .writes_before_full = 0,
     .keys = {'r', key::kEnter, kErrorKey, kErrorKey, kErrorKey, kErrorKey},
     .windows = {{"CH1.NDX"}, {"CH2.NDX"}, {"CH3.NDX"}, {"CH4.NDX"}}},
    // The change leaves index blocks to be written at the close, which has no room for them
    // either: the index is left without the changed key until a Reindex.
    {.name = "quit",
     .prepare = with_indexes,
     .writes_before_full = 0,
     .keys = {'c', key::kEnter, 'm', key::kCtrlY, '9', '9', key::kCtrlW, kErrorKey, kErrorKey, 'x',
              'q', key::kEnter, kErrorKey},
     .windows = {{"CH2.NDX"}, {"Flushing Buffer of File:", "CHESS2.DBF"}, {"CH2.NDX"}},
     .quits = true,
     .changes_a_game = true,
     .stale_indexes = true},
};

long count_lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      out.append(chunk, got);
    }
    pclose(pipe);
  }
  return out;
}

class FullDiskTest : public CoreTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override { std::remove("CLUBBOOK.PRN"); }

  std::vector<std::vector<std::string>> error_screens() {
    return error_window_screens(backend().flushed_screens);
  }

  // The players of CHESS2's games in record order.
  static std::vector<long> players_on_file() {
    club_store_start();
    std::vector<long> players;
    table_open("CHESS2");
    FieldRef player = field_ref("PLAYER");
    for (long n = 1; n <= record_count(); ++n) {
      go_record(n);
      players.push_back(field_integer(player));
    }
    store_reset();
    return players;
  }

  // Each table is whole and read by dbf_dump; each index checks clean.
  void expect_sound_files() {
    club_store_start();
    ErrorRecorder errors;
    for (const ChessTableFiles& table : kChessTableFiles) {
      SCOPED_TRACE(table.name);
      ASSERT_GE(table_open(table.name), 0);
      long live = 0;
      for (long n = 1; n <= record_count(); ++n) {
        go_record(n);
        live += !is_deleted();
      }
      std::string dump = command_output("dbf_dump " + std::string(table.name) + ".DBF 2>&1");
      EXPECT_EQ(count_lines(dump), live) << dump;
      for (const char* name : table.indexes) {
        EXPECT_EQ(store_check_index(index_open(name)), std::vector<std::string>()) << name;
      }
    }
    EXPECT_TRUE(errors.errors().empty());
    close_all();
  }
};

TEST_P(FullDiskTest, TheErrorWindowShowsAndTheProgramGoesOnWithWholeFiles) {
  const Case& c = GetParam();
  c.prepare();
  start_up();
  if (c.writes_before_full >= 0)
    file_inject_write_fault(c.writes_before_full, WriteFault::kDiskFull);
  for (int code : c.keys) keys({code});
  bool ended = run_main_menu();
  file_clear_write_fault();
  std::remove("CLUBBOOK.PRN");
  EXPECT_EQ(ended, c.quits);

  std::vector<std::vector<std::string>> expected;
  for (const auto& texts : c.windows)
    expected.push_back(error_window_rows(160, "Writing to File", texts));
  EXPECT_EQ(error_screens(), expected);

  if (!c.quits) {
    // The menu is back, and with room again a game is added and the program quits.
    backend().flushed_screens.clear();
    EXPECT_TRUE(run_main_menu(
        {'c', key::kEnter, key::alt('A'), '6', '1', key::kCtrlW, 'x', 'q', key::kEnter}));
    ASSERT_FALSE(backend().flushed_screens.empty());
    EXPECT_TRUE(screen_shows(backend().flushed_screens.front(), "Use cursor keys and press enter"));
    EXPECT_TRUE(error_screens().empty());
  }
  if (c.stale_indexes) {
    // The index behind its table is reported at the next start, and put right by a Reindex
    // once there is room.
    windows_reset();
    backend().flushed_screens.clear();
    keys({kErrorKey});
    start_up();
    EXPECT_EQ(error_screens(), std::vector<std::vector<std::string>>{
                                   error_window_rows(140, "Reading from File", {"CH2.NDX"})});
    EXPECT_TRUE(run_main_menu({'r', key::kEnter, 'q', key::kEnter}));
  }
  expect_sound_files();
  std::vector<long> players = players_on_file();
  auto on_file = [&](long player) {
    return std::find(players.begin(), players.end(), player) != players.end();
  };
  EXPECT_EQ(players.size(), static_cast<std::size_t>(kClubGames + (c.quits ? 0 : 1)));
  EXPECT_FALSE(on_file(kAddedOnAFullDisk));
  EXPECT_EQ(on_file(kAddedWithRoom), !c.quits);
  EXPECT_EQ(players.front(), c.changes_a_game ? kChangedPlayer : 2);
}

INSTANTIATE_TEST_SUITE_P(Actions, FullDiskTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace cb::test
