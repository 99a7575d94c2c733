#include <gtest/gtest.h>

#include "clubbook/platform/error_report.h"
#include "clubbook/ui/error_messages.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

using ErrorWindowTest = UiTest;

TEST_F(ErrorWindowTest, TheErrorScreenShowsNumberMessageTextsAndThePrompt) {
  struct Case {
    int number;
    std::vector<std::string> texts;
    std::vector<std::string> rows;  // rows 0.. of the error screen, trailing blanks cut
    int cursor_row, cursor_col;
  };
  const Case cases[] = {
      {140,
       {"CHESS2.DBF"},
       {"", "          Error Number:    140", "", "          Reading from File",
        "          CHESS2.DBF", "", "          Press a key ...", ""},
       6,
       25},
      {700,
       {"(n4calc)"},
       {"", "          Error Number:    700", "", "          Illegal Window Reference Number",
        "          (n4calc)", "", "          Press a key ...", ""},
       6,
       25},
      {123,
       {},
       {"", "          Error Number:    123", "", "", "          Press a key ...", ""},
       4,
       25},
      {520,
       {"KEY+", "second"},
       {"", "          Error Number:    520", "",
        "          Expecting \",\" or \")\" while Evaluating Expression", "          KEY+",
        "          second", "", "          Press a key ...", ""},
       7,
       25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    windows_reset();
    windows_init(5, 0, 0);
    keys({'q'});
    EXPECT_EQ(report_error(c.number, c.texts), 'q');
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(row_at_key(static_cast<int>(r)), c.rows[r]) << "row " << r;
    }
    EXPECT_EQ(backend().at_key.attr_at(1, 10), 0x1E);
    EXPECT_EQ(backend().at_key.attr_at(20, 70), 0x1E);
    EXPECT_EQ(backend().cursor_at_key.row, c.cursor_row);
    EXPECT_EQ(backend().cursor_at_key.col, c.cursor_col);
    EXPECT_FALSE(platform_cursor().visible());
  }
}

TEST_F(ErrorWindowTest, AfterTheKeyWindowsWithImagesAreRepaintedAndTheRestIsBlank) {
  windows_init(5, 0, 0);
  int kept = window_define(2, 2, 4, 30);
  window_keep_image();
  window_activate(kept);
  window_write_string(0, 0, "with an image");
  int lost = window_define(10, 2, 12, 30);
  window_activate(lost);
  window_write_string(0, 0, "without one");
  int current = window_define(20, 0, 20, 10);
  keys({13});
  report_error(310, {"CH1.NDX"});
  EXPECT_EQ(row(2), "  with an image");
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(attr(10, 2), 0x1E);
  EXPECT_EQ(window_current(), current);
  EXPECT_EQ(window_top(), lost);
}

TEST_F(ErrorWindowTest, TheMemoryErrorsEndTheProgramAfterTheKeyAndLeaveTheScreen) {
  for (int number : {900, 920, 950}) {
    SCOPED_TRACE(number);
    windows_reset();
    windows_init(5, 0, 0);
    keys({' '});
    try {
      report_error(number, {"H4FREE"});
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 1);
    }
    EXPECT_EQ(backend().keys_left(), 0u);
    EXPECT_EQ(row(1), "          Error Number:    " + std::to_string(number));
    EXPECT_EQ(row(3), "          " + std::string(error_message(number)));
    EXPECT_EQ(platform_cursor().row, 23);
    EXPECT_EQ(platform_cursor().col, 0);
  }
}

TEST_F(ErrorWindowTest, BeforeAnyWindowExistsTheFallbackEndsTheProgramWithoutAKey) {
  try {
    report_error(140, {"CHESS2.DBF"});
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(backend().flushes, 1);  // the exit's flush, no key wait
  EXPECT_EQ(row(1), "");
}

TEST(ErrorMessagesTest, TheTableIsSearchedFromTheFirstEntry) {
  EXPECT_STREQ(error_message(100), "Creating File");
  EXPECT_STREQ(error_message(595), "Wrong Number of Parameters in Expression");
  EXPECT_STREQ(error_message(1010), "Too Many Records in Sort");
  EXPECT_EQ(error_message(123), nullptr);
  EXPECT_EQ(error_message(980), nullptr);
}

}  // namespace
}  // namespace cb::test
