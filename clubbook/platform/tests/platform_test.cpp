/*
 * Drives the platform functions against a headless backend: scrolling, scripted keys, program
 * exit, the cursor and error reports. Video memory, the cursor and the installed handlers are
 * reached through free functions and outlive a test body, so tests that use the screen start a
 * fresh session and those that install a handler put the old state back.
 */
#include "clubbook/platform/platform.h"

#include <gtest/gtest.h>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/testing/test_session.h"

namespace cb {
namespace {

HeadlessBackend* start_headless() {
  return &test::session_start_fresh();
}

// Row r is filled with the letter 'a' + r, so a character found after a scroll tells which row it
// came from.
void fill_rows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c < kScreenColumns; ++c) video().put(r, c, 'a' + r, 0x1E);
}

TEST(Platform, ScrollMovesRowsOfTheRectangleAndBlanksWithTheAttribute) {
  start_headless();
  fill_rows(0, 5);
  // Rows 1 to 4 hold b, c, d, e; one step up makes them c, d, e and blank.
  platform_scroll(1, 10, 4, 19, 1, 0x70);
  EXPECT_EQ(video().char_at(1, 10), 'c');
  EXPECT_EQ(video().char_at(3, 19), 'e');
  EXPECT_EQ(video().char_at(4, 10), ' ');
  EXPECT_EQ(video().attr_at(4, 10), 0x70);
  EXPECT_EQ(video().char_at(1, 9), 'b');  // outside the rectangle
  // A negative count scrolls down: c, d, e, blank becomes blank, blank, c, d.
  platform_scroll(1, 10, 4, 19, -2, 0x07);
  EXPECT_EQ(video().char_at(3, 10), 'c');
  EXPECT_EQ(video().char_at(1, 10), ' ');
}

TEST(Platform, ACountOfTheHeightOrMoreBlanksTheRectangle) {
  start_headless();
  fill_rows(0, 24);
  // The rectangle is two rows high, so a count of 5 leaves nothing to move.
  platform_scroll(2, 0, 3, 79, 5, 0x07);
  EXPECT_EQ(video().row_text(2), std::string(80, ' '));
  EXPECT_EQ(video().row_text(3), std::string(80, ' '));
  EXPECT_EQ(video().char_at(4, 0), 'e');
}

TEST(Platform, KeysComeFromTheScriptAndRunningOutFailsTheTest) {
  HeadlessBackend* backend = start_headless();
  backend->push_keys({0x4800, 27});
  EXPECT_EQ(platform_read_key(), 0x4800);
  EXPECT_EQ(platform_read_key(), 27);
  EXPECT_THROW(platform_read_key(), OutOfKeys);
  EXPECT_GE(backend->flushes, 3);  // the screen is brought up to date before every wait
}

TEST(Platform, ExitAndTerminateReachTheTestAsProgramExit) {
  start_headless();
  try {
    platform_exit(3);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  int seen = 0;
  platform_set_terminate_handler([&](int sig) { seen = sig; });
  try {
    platform_terminate(15);
    FAIL();
  } catch (const ProgramExit& e) {
    // 128 plus the signal number, 15.
    EXPECT_EQ(e.code, 143);
  }
  EXPECT_EQ(seen, 15);
  // The handler holds a reference to the local seen, so it must be removed before the test
  // returns.
  platform_set_terminate_handler(nullptr);
}

TEST(Platform, CursorShapeAndHiding) {
  start_headless();
  platform_cursor_shape(4, 7);
  EXPECT_TRUE(platform_cursor().block());
  platform_cursor_shape(6, 7);
  EXPECT_FALSE(platform_cursor().block());
  platform_set_cursor(-1, -1);
  EXPECT_FALSE(platform_cursor().visible());
}

TEST(ErrorReport, GoesToTheInstalledReporter) {
  int number = 0;
  std::vector<std::string> seen;
  ErrorReporter previous = set_error_reporter([&](int n, const std::vector<std::string>& t) {
    number = n;
    seen = t;
    return 13;
  });
  // The reporter's return value comes back to the caller of report_error.
  EXPECT_EQ(report_error(140, {"CHESS2.DBF", "Record: 5"}), 13);
  EXPECT_EQ(number, 140);
  EXPECT_EQ(seen, (std::vector<std::string>{"CHESS2.DBF", "Record: 5"}));
  // The reporter refers to locals of this test and must not stay installed after it.
  set_error_reporter(previous);
}

TEST(ErrorReport, WithNoReporterTheConsoleLineEndsTheProgram) {
  start_headless();
  ErrorReporter previous = set_error_reporter(ErrorReporter{});
  testing::internal::CaptureStderr();
  try {
    report_error(123);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nError Number: 980, No Error Window");
  set_error_reporter(previous);
}

}  // namespace
}  // namespace cb
