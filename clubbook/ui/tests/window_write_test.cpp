/*
 * Writes text, numbers and raw cells to the text screen, then checks what lands in video memory,
 * where the write position ends and where the cursor stands. The fixture creates the window table
 * before each test, so the full-screen window already exists. Tests that call wide_window add a 5
 * by 80 window whose row r is screen row 10 + r. Expected rows carry no trailing blanks, and a
 * blank row reads back as an empty string.
 */
#include <gtest/gtest.h>

#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

class WindowWriteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
  }
  // A displayed window of 80 columns on screen rows 10..14.
  void wide_window() {
    window_define(10, 0, 14, 79);
    window_activate(-1);
  }
};

TEST_F(WindowWriteTest, WritesWrapAtTheRightEdgeAndFromTheLastRowToTheFirst) {
  struct Case {
    int row, col;
    std::string text;
    int end_row, end_col;
    std::vector<std::pair<int, std::string>> rows;  // screen row -> its text
  };
  // Column 85 on row 2 carries into row 3, column 5, so "xy" ends at column 7. Negative
  // coordinates count as 0. The last case puts 402 characters into 400 cells, so the final two
  // land on the first two cells again.
  const Case cases[] = {
      {1, 75, "ABCDEFGHIJ", 2, 5, {{11, std::string(75, ' ') + "ABCDE"}, {12, "FGHIJ"}}},
      {4, 77, "123456", 0, 3, {{14, std::string(77, ' ') + "123"}, {10, "456"}}},
      {2, 85, "xy", 3, 7, {{13, "     xy"}}},
      {-3, -4, "neg", 0, 3, {{10, "neg"}}},
      {0, 0, std::string(80 * 5 + 2, '#'), 0, 2, {{10, "##" + std::string(78, '#')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    window_clear(-1);
    // Defines a further window for each case. With the full-screen window that makes six, more
    // than the room of five set up at the start, so the table also has to grow.
    wide_window();
    window_write_string(c.row, c.col, c.text.c_str());
    EXPECT_EQ(window_row(), c.end_row);
    EXPECT_EQ(window_column(), c.end_col);
    for (const auto& [r, text] : c.rows) EXPECT_EQ(row(r), text) << "row " << r;
  }
}

TEST_F(WindowWriteTest, AWriteOfLengthZeroOnlyMovesTheWritePosition) {
  wide_window();
  window_write_text(3, 170, "abc", 0);
  EXPECT_EQ(window_row(), 0);  // 3 + 2 rows past the last row wraps to row 0
  EXPECT_EQ(window_column(), 10);
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(row(r), "");
}

TEST_F(WindowWriteTest, WritesUseTheTextAttributeOrTheOneGiven) {
  wide_window();
  window_write_string(0, 0, "ab");
  window_write_attribute(0, 2, "cd", 2, 0x4F);
  window_write_string(0, 4, "e");
  EXPECT_EQ(row(10), "abcde");
  EXPECT_EQ(attr(10, 1), 0x1E);
  EXPECT_EQ(attr(10, 2), 0x4F);
  EXPECT_EQ(attr(10, 3), 0x4F);
  // The attribute passed for "cd" held for that call alone; the next plain write is back to the
  // default.
  EXPECT_EQ(attr(10, 4), 0x1E);
}

TEST_F(WindowWriteTest, RepeatedCharactersRunAcrossRows) {
  wide_window();
  // 10 cells finish row 0 and the other 240 fill three rows of 80, which leaves the write position
  // at row 4, column 0.
  window_repeat_char(0, 70, '-', 250);
  EXPECT_EQ(row(10), std::string(70, ' ') + std::string(10, '-'));
  EXPECT_EQ(row(11), std::string(80, '-'));
  EXPECT_EQ(row(12), std::string(80, '-'));
  EXPECT_EQ(row(13), std::string(80, '-'));
  EXPECT_EQ(window_row(), 4);
  EXPECT_EQ(window_column(), 0);
  window_repeat_char(4, 0, '*', -5);
  EXPECT_EQ(row(14), "");
}

TEST_F(WindowWriteTest, NumbersAreWrittenInTheirFixedWidths) {
  wide_window();
  window_write_int(0, 0, -5, 3);
  // A negative width pads with zeros: 7 in width -3 gives "007". A number too long for its width
  // becomes asterisks, as 1234 in width 3 does.
  window_write_int(0, 3, 7, -3);
  window_write_long(0, 6, 1234567, 9);
  window_write_long(0, 15, 1234, 3);
  window_write_double(0, 18, 3.14159, 8, 2);
  // 40000 does not fit 16 signed bits and becomes 40000 - 65536 = -25536.
  window_write_int(1, 0, static_cast<std::int16_t>(40000), 7);
  EXPECT_EQ(row(10), " -5007  1234567***    3.14");
  EXPECT_EQ(row(11), " -25536");
  EXPECT_EQ(window_column(), 7);
}

TEST_F(WindowWriteTest, ClearBlanksFromARowDownAndClearingTheScreenUses07) {
  wide_window();
  for (int r = 0; r < 5; ++r) window_write_string(r, 0, "text");
  // Changing the attribute does not recolour existing cells, so row 12 keeps 0x1E while the rows
  // cleared afterwards take 0x2A.
  window_attribute(0x2A);
  window_clear(3);
  EXPECT_EQ(row(12), "text");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(attr(13, 0), 0x2A);
  EXPECT_EQ(attr(12, 10), 0x1E);
  EXPECT_EQ(window_row(), 3);
  EXPECT_EQ(window_column(), 0);
  window_clear(-1);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), "");
  EXPECT_EQ(attr(12, 0), 0x07);
  EXPECT_EQ(attr(24, 79), 0x07);
}

TEST_F(WindowWriteTest, CellWritesRunOnLinearlyAndClipOnlyAtTheEndsOfVideoMemory) {
  screen_write_cells(0, 78, "abcd", 4, 0x07);
  EXPECT_EQ(cells(0, 78, 2), "ab");
  EXPECT_EQ(cells(1, 0, 2), "cd");
  // Row 24, column 77 is cell 1997 of 2000, so three of the five characters fit.
  screen_write_cells(24, 77, "wxyz!", 5, 0x07);
  EXPECT_EQ(cells(24, 77, 3), "wxy");
  screen_write_cells(0, -2, "PQRS", 4, 0x07);  // starts before video memory
  EXPECT_EQ(cells(0, 0, 2), "RS");
}

TEST_F(WindowWriteTest, CursorGoesToTheInteriorOrOffTheScreenAndShapesPassThrough) {
  window_define(5, 10, 8, 20);
  window_place_cursor(2, 3);
  EXPECT_EQ(platform_cursor().row, 7);
  EXPECT_EQ(platform_cursor().col, 13);
  EXPECT_TRUE(platform_cursor().visible());
  window_place_cursor(-1, 4);
  EXPECT_FALSE(platform_cursor().visible());
  cursor_shape(6, 7);  // a colour adapter takes the lines as they are
  EXPECT_EQ(platform_cursor().start_line, 6);
  EXPECT_EQ(platform_cursor().end_line, 7);
}

TEST_F(WindowWriteTest, ReadKeyReturnsBiosCodes) {
  keys({27, 13, 0x4800, 0x3B00});
  EXPECT_EQ(read_key(), 27);
  EXPECT_EQ(read_key(), 13);
  EXPECT_EQ(read_key(), 0x4800);
  EXPECT_EQ(read_key(), 0x3B00);
}

TEST_F(WindowWriteTest, ScreenExitLeavesTheCursorOnRow23) {
  window_define(5, 10, 8, 20);
  try {
    // The exit arrives here as an exception, which lets the test inspect the window and cursor
    // state afterwards.
    screen_exit(0);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(window_current(), window_full_screen());
  EXPECT_EQ(platform_cursor().row, 23);
  EXPECT_EQ(platform_cursor().col, 0);
}

}  // namespace
}  // namespace cb::test
