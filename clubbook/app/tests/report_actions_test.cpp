// The report actions as the main menu starts them: the menu window goes, the options record is
// shown for change on its edit screen, and the report reads the options as the review left
// them.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/app/report_actions.h"
#include "clubbook/report/report_tally.h"
#include "clubbook/testing/report_test_support.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

constexpr int kEnter = 13;
constexpr int kCtrlW = 23;
constexpr int kLeaveBrowse = 'x';

ReportCase club_summary_printer_case() {
  for (const ReportCase& c : load_report_cases()) {
    if (c.name == "club_summary_printer") return c;
  }
  return {};
}

struct MenuWindows {
  int background;
  int menu;
};

// Windows standing for the main menu's background and menu, shown, the menu current, as when a
// menu item is chosen.
MenuWindows show_menu_windows() {
  int background = window_define(1, 1, 22, 78);
  window_activate(background);
  int menu = window_define(2, 20, 20, 60);
  window_activate(menu);
  return {background, menu};
}

// The windows on the display list, from its head.
std::vector<int> defined_windows() {
  std::vector<int> windows;
  for (int w = window_list_head(); w >= 0; w = window_record(w)->next) windows.push_back(w);
  return windows;
}

class ReportActionTest : public ReportTest {};

TEST_F(ReportActionTest, ReviewTakesTheMenuAwayAndItsChangesApplyToThatReport) {
  ReportCase c = club_summary_printer_case();
  ASSERT_EQ(c.reptype, "1");
  c.reptype = "0";  // the review turns the screen into the printer
  append_options(c);
  show_menu_windows();
  // Modify, Enter down OPTION, YOURN, FROM_NO, TO_NO, PAGE and PAUSE, 1 into REPTYPE, Ctrl-W
  // (the record is written), then leave the edit screen.
  backend().push_keys(
      {'m', kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, '1', kCtrlW, kLeaveBrowse});

  club_summary_report();

  EXPECT_EQ(backend().keys_left(), 0u);
  // The menu goes first; the window the action worked in (the background, once the edit screen
  // has put its own windows away) goes at the end: only the full-screen window is left.
  EXPECT_EQ(defined_windows(), std::vector<int>{window_full_screen()});
  EXPECT_NE(window_full_screen(), -1);
  EXPECT_EQ(window_current(), window_full_screen());
  EXPECT_EQ(masked_heading(read_whole_file(print_file())),
            read_whole_file(report_test_file("club_summary_printer.txt")));
  EXPECT_EQ(backend().stdout_bytes, "");
  EXPECT_TRUE(errors().errors().empty());
}

TEST_F(ReportActionTest, ReviewShowsTheOptionsEditScreenFirst) {
  ReportCase c = club_summary_printer_case();
  append_options(c);
  show_menu_windows();
  backend().push_keys({kLeaveBrowse});

  personal_summary_report();

  EXPECT_EQ(defined_windows(), std::vector<int>{window_full_screen()});
  ASSERT_FALSE(backend().waits.empty());
  EXPECT_EQ(backend().waits.front().printer_offset, 0u) << "nothing is printed before the review";
  EXPECT_TRUE(
      screen_shows(backend().screen_at_first_wait, "Use this screen to enter or modify data"));
  EXPECT_EQ(window_current(), window_full_screen());
}

TEST_F(ReportActionTest, HeadingShowsTodaysDate) {
  append_options(club_summary_printer_case());
  std::tm now = platform_local_time();
  char today[16];
  std::snprintf(today, sizeof today, "%02d/%02d/%02d", now.tm_mday % 100, (now.tm_mon + 1) % 100,
                now.tm_year % 100);

  run_report("personal_summary");

  std::string stream = read_whole_file(print_file());
  EXPECT_NE(stream.find(" Date & Time " + std::string(today) + "  "), std::string::npos) << stream;
}

TEST(GameOutcomeTest, OnlyExactlyOneZeroAndAHalfAreValidResults) {
  struct Case {
    double result;
    GameOutcome outcome;
  };
  for (const Case& c :
       {Case{1, GameOutcome::kWin}, Case{0, GameOutcome::kLoss}, Case{0.5, GameOutcome::kDraw},
        Case{2, GameOutcome::kError}, Case{-1, GameOutcome::kError}, Case{0.4, GameOutcome::kError},
        Case{1.0000001, GameOutcome::kError}}) {
    EXPECT_EQ(game_outcome(c.result), c.outcome) << c.result;
  }
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

class MissingTableReportTest : public ReportTest {};

// With CHESS3 missing at start-up its field references were found in the club games table; the
// personal report must not count the club's games as the user's.
TEST_F(MissingTableReportTest, MissingPersonalGamesCountNoGamesAfterTheStoreHasShownItsError) {
  append_options({"", "", "1", "9", "54", "0", "0", "50", "Pat Example"});
  close_all();
  std::filesystem::remove("CHESS3.DBF");
  club_store_start();
  chess_tables_open();
  keys(2);

  run_report("personal_summary");

  EXPECT_EQ(backend().keys_left(), 0u);
  ASSERT_FALSE(errors().errors().empty());
  EXPECT_EQ(errors().errors().front().number, 120);
  std::string out = standard_output();
  EXPECT_NE(out.find("\r\n Total Games " + std::string(22, ' ') + "  0\r\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\n Players's Grade is \r\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace cb::test
