/*
 * Drives the main menu with keys queued beforehand and checks the screens kept at each flush, the
 * action that ran and what is left open when the program ends. Most tests give the menu recording
 * actions, which only note their name in g_ran and take the menu window away; the Quit and Reindex
 * tests run the real ones. main_menu_run_once handles the menu up to one choice or exit key, while
 * main_menu goes on until the program ends, which arrives here as a ProgramExit exception. The
 * last test needs no menu: it holds the options table locked and counts the errors that its later
 * uses report.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clubbook/app/main_menu.h"
#include "clubbook/app/start_up.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/club/notice.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kCtrlC = 3;
constexpr int kDown = 0x5000;
constexpr int kUp = 0x4800;
constexpr int kIgnoredKey = 0x7F01;  // the menu ignores it: one more flush, nothing else

// Which test action ran last.
std::string g_ran;

// The name is a template argument, so each action is a separate function that needs no captured
// state. It takes off the current window as an action is expected to do with the menu's; the test
// that counts the windows left over depends on this.
template <const char* kName>
int recording_action() {
  g_ran = kName;
  take_off_current_window();
  return 0;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kOptions[] = "options";
constexpr char kClub[] = "club";
constexpr char kPersonal[] = "personal";
constexpr char kClubAnalysis[] = "club analysis";
constexpr char kClubSummary[] = "club summary";
constexpr char kPersonalAnalysis[] = "personal analysis";
constexpr char kPersonalSummary[] = "personal summary";
constexpr char kReindex[] = "reindex";
constexpr char kQuit[] = "quit";

MainMenuActions recording_actions() {
  // The entries are matched by position, in the order of the items on the menu; two swapped lines
  // would tie an item to the wrong name.
  return {recording_action<kOptions>,
          recording_action<kClub>,
          recording_action<kPersonal>,
          recording_action<kClubAnalysis>,
          recording_action<kClubSummary>,
          recording_action<kPersonalAnalysis>,
          recording_action<kPersonalSummary>,
          recording_action<kReindex>,
          recording_action<kQuit>};
}

// The frame glyphs take several bytes each in UTF-8, so the std::string constructor that repeats
// one char cannot build these runs.
std::string repeated(const std::string& glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

// The highlighted item of a kept screen: the menu text drawn in the bar attribute 0x70.
std::string highlighted(const VideoMemory& screen) {
  // Rows 3 to 19 are the 17 rows inside the menu's frame, and column 22 is where the item texts
  // begin. The text comes back with its padding to 31 cells, so expected values must be padded
  // too; an empty result means that no row is highlighted.
  for (int r = 3; r <= 19; ++r) {
    if (screen.attr_at(r, 22) == 0x70) return screen_cells(screen, r, 22, 31);
  }
  return "";
}

class MainMenuTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_ran.clear();
    start_up();
  }
};

TEST_F(MainMenuTest, DrawsTheMenuFramedAtRowTwoColumnTwenty) {
  keys({kEsc});
  EXPECT_EQ(main_menu_run_once(recording_actions()), kEsc);
  const VideoMemory& shown = backend().flushed_screens.back();
  EXPECT_EQ(screen_row(shown, 0), "");
  EXPECT_EQ(screen_row(shown, 1), "");
  // The title has 24 characters, so the top edge is 8 + 24 + 8 = 40 cells between its corners,
  // like the bottom edge, and the title starts in column 20 + 1 + 8 = 29.
  EXPECT_EQ(screen_row(shown, 2), std::string(20, ' ') + "╒" + repeated("═", 8) +
                                      " Korvane v3a -  Menu -  " + repeated("═", 8) + "╕");
  EXPECT_EQ(shown.attr_at(2, 29), 15);  // the title
  EXPECT_EQ(shown.attr_at(2, 20), 7);   // the frame
  EXPECT_EQ(shown.attr_at(10, 20), 7);
  const std::string items[] = {kNoticeLine,
                               "Use cursor keys and press enter",
                               "",
                               "Enter or Browse:-",
                               "Options",
                               "Chess Club games",
                               "Personal Games",
                               "",
                               "Reports:-",
                               "Chess Club Games Analysis",
                               "Chess Club Games Summary",
                               "Personal Games Analysis",
                               "Personal Games Summary",
                               "",
                               "Other:-",
                               "Reindex Database",
                               "Quit"};
  for (int i = 0; i < 17; ++i) {
    // The 40 cells inside the frame less a blank on either side leave 38 for the text. An item
    // longer than that would make the unsigned subtraction wrap round.
    std::string inner = items[i] + std::string(38 - items[i].size(), ' ');
    EXPECT_EQ(screen_row(shown, 3 + i), std::string(20, ' ') + "│ " + inner + " │")
        << "row " << 3 + i;
  }
  EXPECT_EQ(screen_row(shown, 20), std::string(20, ' ') + "╘" + repeated("═", 40) + "╛");
  for (int r = 21; r < 25; ++r) EXPECT_EQ(screen_row(shown, r), "") << r;
  EXPECT_EQ(highlighted(shown), "Options                        ");
}

TEST_F(MainMenuTest, HotKeysCycleThroughTheItemsThatShareTheirLetter) {
  struct Case {
    int key;
    const char* highlighted;
  };
  // Each row starts from the highlight the row before it left. A letter, in either case, goes to
  // the next item after the highlight that begins with it and wraps round: from Options, four
  // times c gives the club games, their analysis, their summary and the club games again. The
  // arrows wrap at both ends, and x, which begins no item, moves nothing.
  const Case cases[] = {
      {'c', "Chess Club games               "},   {'C', "Chess Club Games Analysis      "},
      {'c', "Chess Club Games Summary       "},   {'c', "Chess Club games               "},
      {'p', "Personal Games                 "},   {'p', "Personal Games Analysis        "},
      {'P', "Personal Games Summary         "},   {'p', "Personal Games                 "},
      {'q', "Quit                           "},   {'o', "Options                        "},
      {'r', "Reindex Database               "},   {kDown, "Quit                           "},
      {kDown, "Options                        "}, {kUp, "Quit                           "},
      {'x', "Quit                           "},
  };
  for (const Case& c : cases) keys({c.key});
  keys({kEsc});
  EXPECT_EQ(main_menu_run_once(recording_actions()), kEsc);
  const auto& screens = backend().flushed_screens;
  // A flush before each key: screen i shows the menu after the first i keys.
  ASSERT_EQ(screens.size(), std::size(cases) + 1);
  EXPECT_EQ(highlighted(screens[0]), "Options                        ");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(highlighted(screens[i + 1]), cases[i].highlighted) << "after key " << i;
  }
  EXPECT_TRUE(g_ran.empty());  // hot keys only move the highlight
}

TEST_F(MainMenuTest, EnterRunsTheHighlightedItemsAction) {
  struct Case {
    std::vector<int> keys;
    const char* action;
  };
  // Every run starts on Options again, so the last case goes up to Quit, down to Options and down
  // to the club games.
  const Case cases[] = {
      {{}, kOptions},
      {{'c'}, kClub},
      {{'c', 'c'}, kClubAnalysis},
      {{'C', 'C', 'C'}, kClubSummary},
      {{'p'}, kPersonal},
      {{'p', 'p'}, kPersonalAnalysis},
      {{'p', 'P', 'p'}, kPersonalSummary},
      {{'r'}, kReindex},
      {{'q'}, kQuit},
      {{kUp, kDown, kDown}, kClub},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    g_ran.clear();
    for (int k : c.keys) keys({k});
    keys({kEnter});
    // A negative result means that an action ran; an exit key would come back as its own positive
    // code.
    EXPECT_LT(main_menu_run_once(recording_actions()), 0);
    EXPECT_EQ(g_ran, c.action);
  }
}

TEST_F(MainMenuTest, MessageLineFollowsTheHighlight) {
  keys({'c', 'c', 'q', 'o', 'P', 'P', kEsc});
  main_menu_run_once(recording_actions());
  const auto& screens = backend().flushed_screens;
  ASSERT_EQ(screens.size(), 7u);
  const std::string backup =
      "......................Remember to make a backup copy of your data today!";
  // One entry for each screen, the first from before any key. The empty entries after a filled one
  // check that the old message is wiped when the highlight moves to an item without one.
  const std::string expected[] = {"", "", "Print Report for full analysis", backup,
                                  "", "", "Print Report for full analysis"};
  for (std::size_t i = 0; i < screens.size(); ++i) {
    EXPECT_EQ(screen_row(screens[i], 24), expected[i]) << i;
  }
  EXPECT_EQ(screens[3].attr_at(24, 0), 0x0E);
}

TEST_F(MainMenuTest, EscAndCtrlCCloseTheTablesAndEndWithCodeZeroOnRow23) {
  for (int exit_key : {kEsc, kCtrlC}) {
    SCOPED_TRACE(exit_key);
    keys({exit_key});
    try {
      main_menu(recording_actions());
      FAIL() << "main_menu returned";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(platform_cursor().row, 23);
    EXPECT_EQ(platform_cursor().col, 0);
    EXPECT_EQ(table_find("CHESS1"), -1);  // closed
    EXPECT_EQ(table_find("CHESS3"), -1);
    // The exit has closed the tables, so the program is started afresh for the next exit key.
    windows_reset();
    start_up();
  }
}

TEST_F(MainMenuTest, ATerminatingSignalClosesTheTablesBeforeTheProgramEnds) {
  try {
    // Only start_up has run and no menu is active, so closing the tables must not depend on the
    // menu loop. The exit code follows the shell's convention of 128 plus the signal number, here
    // 143.
    platform_terminate(15);
    FAIL() << "platform_terminate returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 128 + 15);
  }
  EXPECT_EQ(table_find("CHESS1"), -1);
  EXPECT_EQ(table_find("CHESS2"), -1);
  EXPECT_EQ(table_find("CHESS3"), -1);
}

TEST_F(MainMenuTest, QuitClearsTheScreenClosesTheTablesAndEndsWithCodeZero) {
  keys({'q', kEnter});
  try {
    main_menu();
    FAIL() << "main_menu returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen_row(r), "") << r;
  EXPECT_EQ(table_find("CHESS3"), -1);
}

TEST_F(MainMenuTest, AfterEveryActionTheMenuComesBackOnOptionsWithoutKeepingOldWindows) {
  keys({'c', kEnter, 'p', 'p', 'p', kEnter, 'r', kEnter, kIgnoredKey, kEsc});
  EXPECT_THROW(main_menu(recording_actions()), ProgramExit);
  EXPECT_EQ(g_ran, kReindex);
  const auto& screens = backend().flushed_screens;
  // The ignored key adds a flush of the menu after the last action, so the last but one screen is
  // already one on which the menu has come back.
  EXPECT_EQ(highlighted(screens[screens.size() - 2]), "Options                        ");
  // Only the full-screen window, the background and the menu are defined.
  int defined = 0;
  std::string described;
  for (int w = 0; w < 64; ++w) {
    if (const Window* rec = window_record(w)) {
      ++defined;
      described += std::to_string(w) + ": " + std::to_string(rec->top) + "," +
                   std::to_string(rec->left) + " " + std::to_string(rec->height) + "x" +
                   std::to_string(rec->width) + "\n";
    }
  }
  EXPECT_EQ(defined, 3) << described;
}

TEST_F(MainMenuTest, ReindexShowsEachMessageBeforeTheRebuildOfItsTable) {
  keys({'r', kEnter, kEsc});
  EXPECT_THROW(main_menu(), ProgramExit);
  bool club_message_alone = false;
  bool both_messages = false;
  for (const VideoMemory& screen : backend().flushed_screens) {
    bool club = screen_shows(screen, "Reindexing Chess Club please wait");
    bool personal = screen_shows(screen, "Reindexing  Personal Games  please wait");
    // The flags gather over the whole run, since the wanted screen can be any of those kept.
    // both_messages is set only at the end of a pass, so the positions are checked once, on the
    // first screen that shows both texts.
    club_message_alone |= club && !personal && !screen_shows(screen, "Menu");
    if (club && personal && !both_messages) {
      // Written in the menu window two lines below its current line, the row of the chosen
      // item (interior row 15 of 17): the first wraps round to interior row 0 (screen row 3),
      // the second stands two lines below it; both from interior column 1 (screen column 22).
      EXPECT_EQ(screen_cells(screen, 3, 21, 35), " Reindexing Chess Club please wait ");
      EXPECT_EQ(screen_cells(screen, 5, 21, 41), " Reindexing  Personal Games  please wait ");
    }
    both_messages |= club && personal;
  }
  EXPECT_TRUE(club_message_alone);
  EXPECT_TRUE(both_messages);
  // The rebuilt indexes find the records.
  club_store_start();
  chess_tables_open();
  const ChessTables& t = chess_tables();
  table_select(t.chess2);
  index_select(t.ch2);
  // With CH2 selected, go_top and skip follow the index's keys and not the record order, so
  // finding players 1 and 2 in turn tests the rebuilt index itself.
  go_top();
  EXPECT_EQ(field_integer(t.club.player), 1);
  skip(1);
  EXPECT_EQ(field_integer(t.club.player), 2);
  table_select(t.chess1);
  index_select(t.ch1);
  EXPECT_EQ(seek_number(1), 0);
  EXPECT_EQ(field_integer(t.options.page), 54);
}

// Stops short of start_up, because the test has to take its lock before the tables are opened.
class OptionsHeldTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    club_store_start();
  }
};

// Another program holds the options table: each later use of it (the reports, the options
// browse, Reindex) says so once, and neither opens CH1 against the table left selected (270
// for OPTION and 580 came after the 400) nor rebuilds that table's indexes in its place.
TEST_F(OptionsHeldTest, OptionsHeldByAnotherProgramAreReportedOnlyAsLocked) {
  std::unique_ptr<File> other = File::open("CHESS1.DBF");
  ASSERT_TRUE(other && other->lock_whole(false));
  windows_init(5, 0, 0);  // as start-up does: Reindex writes its messages in windows
  {
    ErrorRecorder start_up_errors;
    // The failure to open the locked table is reported here too; a recorder of its own keeps that
    // out of the counts below.
    chess_tables_open();
  }
  ASSERT_EQ(chess_tables().chess1, -1);
  for (const auto& use : {std::function<void()>([] { chess_tables_select_options(); }),
                          std::function<void()>([] { reindex_all(); })}) {
    // A new recorder for each use, so that exactly one error is required of either and not of both
    // together.
    ErrorRecorder errors;
    use();
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(errors.errors()[0].number, 400);
    EXPECT_EQ(index_find("CH1"), -1);
  }
}

}  // namespace
}  // namespace cb::test
