/*
 * Writes to the standard output handle and checks what reaches video memory and the cursor:
 * control bytes, scrolling at the bottom row and wrapping at the right edge. The last test starts
 * its headless backend with false, and there the same kind of write lands in stdout_bytes instead
 * of on the screen.
 */
#include <gtest/gtest.h>

#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/testing/test_session.h"

namespace cb {
namespace {

class Console : public ::testing::Test {
 protected:
  void write(const std::string& bytes) { handle_write(kHandleStdout, bytes.data(), bytes.size()); }
  test::TestSession session_;  // standard output is the console
  // Must stay declared after session_, because members are initialised in declaration order.
  HeadlessBackend* backend = &session_.backend();
};

TEST_F(Console, BytesAppearAtTheCursorWithCrAndLf) {
  platform_set_cursor(2, 5);
  write("AB\r\nC\aD");
  EXPECT_EQ(video().row_text(2).substr(5, 2), "AB");
  EXPECT_EQ(video().row_text(3).substr(0, 2), "CD");
  EXPECT_EQ(platform_cursor().row, 3);
  // C takes column 0, the bell takes no cell and D takes column 1, which leaves the cursor at 2.
  EXPECT_EQ(platform_cursor().col, 2);
  EXPECT_EQ(backend->beeps, 1);
}

TEST_F(Console, LineFeedOnTheLastRowScrollsTheScreenUp) {
  platform_set_cursor(0, 0);
  write("top");
  platform_set_cursor(24, 0);
  write("bottom\r\n");
  EXPECT_EQ(video().row_text(0).substr(0, 3), "   ");
  EXPECT_EQ(video().row_text(23).substr(0, 6), "bottom");
  EXPECT_EQ(video().row_text(24), std::string(80, ' '));
  EXPECT_EQ(platform_cursor().row, 24);
}

TEST_F(Console, AFullRowWrapsOntoTheNext) {
  platform_set_cursor(5, 78);
  write("xyz");
  // Columns 78 and 79 take x and y.
  EXPECT_EQ(video().row_text(5).substr(78), "xy");
  EXPECT_EQ(video().row_text(6).substr(0, 1), "z");
}

TEST(RedirectedStdout, BytesGoUnchangedToTheFileNotTheScreen) {
  test::TestSession session(std::make_unique<HeadlessBackend>(false));
  HeadlessBackend* backend = &session.backend();
  std::string report = "Line\r\n\x0c\xC9";
  handle_write(kHandleStdout, report.data(), report.size());
  EXPECT_EQ(backend->stdout_bytes, report);
  EXPECT_EQ(video().row_text(0), std::string(80, ' '));
}

}  // namespace
}  // namespace cb
