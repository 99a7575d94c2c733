/*
 * Checks what the user sees when an error is reported and how the program goes on afterwards. Each
 * screen test queues its key first, because report_error waits for one once windows are
 * initialised, and then compares the screen and cursor recorded at that wait with what is left
 * after the call. Ordinary errors return the key and restore the windows that kept an image,
 * whereas the three memory errors throw ProgramExit. Without initialised windows the exit comes
 * with no key wait. The last test checks the message table and the fatal flag directly, without a
 * screen.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/error_messages.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

using ErrorWindowTest = UiTest;

// The number stands on row 1, the message on row 3 and the texts from row 4, with a blank row
// before the prompt. Two texts, as for 520, push the prompt to row 7. Number 123 has no message
// and no texts, so its prompt moves up to row 4.
TEST_F(ErrorWindowTest, TheErrorScreenShowsNumberMessageTextsAndThePrompt) {
  struct Case {
    int number;
    std::vector<std::string> texts;
    std::vector<std::string> rows;  // rows 0.. of the error screen, trailing blanks cut
    // Where the cursor waits, just behind the prompt: 10 blanks and 15 characters of text give
    // column 25.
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
    // Starts each case from newly initialised windows, so that nothing from the previous error
    // screen can satisfy its checks.
    windows_reset();
    windows_init(5, 0, 0);
    keys({'q'});
    EXPECT_EQ(report_error(c.number, c.texts), 'q');
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(row_at_key(static_cast<int>(r)), c.rows[r]) << "row " << r;
    }
    // One cell lies in the text and the other far from it, which shows that the colour covers the
    // background too.
    EXPECT_EQ(backend().last_video.attr_at(1, 10), 0x1E);
    EXPECT_EQ(backend().last_video.attr_at(20, 70), 0x1E);
    EXPECT_EQ(backend().last_cursor.row, c.cursor_row);
    EXPECT_EQ(backend().last_cursor.col, c.cursor_col);
    // The cursor recorded above is the one at the key wait; this one is read after the return,
    // when it must be hidden.
    EXPECT_FALSE(platform_cursor().visible());
  }
}

TEST_F(ErrorWindowTest, AfterTheKeyWindowsWithImagesAreRepaintedAndTheRestIsBlank) {
  windows_init(5, 0, 0);
  int kept = window_define(2, 2, 4, 30);
  // This call is the only difference in treatment between the two activated windows, so it decides
  // which text survives the error screen.
  window_keep_image();
  window_activate(kept);
  window_write_string(0, 0, "with an image");
  int lost = window_define(10, 2, 12, 30);
  window_activate(lost);
  window_write_string(0, 0, "without one");
  // Defining a window makes it current but does not activate it. Current and top are thus two
  // different windows here, and the error report has to restore both.
  int current = window_define(20, 0, 20, 10);
  keys({13});
  report_error(310, {"CH1.NDX"});
  EXPECT_EQ(row(2), "  with an image");
  EXPECT_EQ(row(10), "");
  // The lost window's text is gone, but its cells keep the error screen's attribute.
  EXPECT_EQ(attr(10, 2), 0x1E);
  EXPECT_EQ(window_current(), current);
  EXPECT_EQ(window_top(), lost);
}

// Unlike the errors above, these do not return to the caller: the exit is an exception with code
// 1, and the error screen is still in video memory when it is caught.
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
    // An empty queue proves that the key was waited for before the exit.
    EXPECT_EQ(backend().keys_left(), 0u);
    EXPECT_EQ(row(1), "          Error Number:    " + std::to_string(number));
    EXPECT_EQ(row(3), "          " + std::string(error_message(number)));
    // The cursor is left at the start of row 23, below the error text.
    EXPECT_EQ(platform_cursor().row, 23);
    EXPECT_EQ(platform_cursor().col, 0);
  }
}

// windows_init is not called and no key is queued, so the report has neither a window to draw in
// nor a key to read.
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

TEST(ErrorMessagesTest, EveryNumberHasItsStandardMessage) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {
      {100, "Creating File"},
      {120, "Opening File"},
      {140, "Reading from File"},
      {150, "Seeking to File Position"},
      {160, "Writing to File"},
      {180, "Closing File"},
      {190, "Removing File"},
      {200, "File is not a Database:"},
      {240, "No Open Database"},
      {260, "Record Length is Too Large"},
      {270, "Unrecognized Field"},
      {300, "Building Index File"},
      {310, "Closing Index File"},
      {320, "File is not an Index File"},
      {330, "Index File is out of Date"},
      {335, "Index File Record does not Exist"},
      {340, "Key is not Unique"},
      {350, "Key Evaluates to Logical Result"},
      {360, "Key Length or Type has Changed"},
      {370, "Key Length over 100 Characters"},
      {380, "Seek on Database with no Index File"},
      {595, "Wrong Number of Parameters in Expression"},
      {400, "Locking a File"},
      {450, "Unlocking a File"},
      {500, "Database not Located while Evaluating Expression"},
      {510, "Executing Null Expression"},
      {520, "Expecting \",\" or \")\" while Evaluating Expression"},
      {530, "Expression is not Complete"},
      {515, "Illegal Date"},
      {540, "Overflow while Evaluating Expression"},
      {550, "Parameter or Operator has the Wrong Type"},
      {560, "Right Bracket Missing in Expression"},
      {570, "Unrecognized Function in Expression"},
      {575, "Unrecognized Operator in Expression"},
      {580, "Unrecognized Value in Expression"},
      {590, "Unterminated String in Expression"},
      {600, "Editing Memo File with Editor"},
      {620, "Memo File Name Inconsistency"},
      {640, "Memo File Entry is over 32767 Bytes"},
      {700, "Illegal Window Reference Number"},
      {840, "Relating Databases"},
      {820, "No Controlling Database"},
      {800, "Illegal Related Database"},
      {900, "Out of Memory"},
      {920, "Memory Allocation Error"},
      {950, "Overwritten Memory"},
      {1000, "Not Enough Memory to Sort"},
      {1010, "Too Many Records in Sort"},
  };
  // Stops the build if an entry is dropped from or added to the list without changing the count.
  static_assert(std::size(cases) == 48);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_NE(error_message(c.number), nullptr);
    EXPECT_STREQ(error_message(c.number), c.message);
    // Fatal means exactly these three numbers; 1000 also concerns memory but is not fatal.
    EXPECT_EQ(error_is_fatal(c.number), c.number == 900 || c.number == 920 || c.number == 950);
  }
  // Numbers below, between and above the known ones give null, not an empty text. 123 is the one
  // used above for the screen without a message.
  for (int unknown : {0, 123, 980, 1020, -100}) EXPECT_EQ(error_message(unknown), nullptr);
}

}  // namespace
}  // namespace cb::test
