#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "clubbook/platform/handle_stream.h"
#include "clubbook/platform/platform.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

class HandleOutputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
  }
  // A report window of the given width bound to standard output (captured by the backend).
  void report_window(int width) {
    // Corners are inclusive, so a width of 80 ends at column 79. The handle is then bound to the
    // window just defined.
    window_define(0, 0, 24, width - 1);
    window_output_handle(kHandleStdout);
  }
  const std::string& stream() { return backend().stdout_bytes; }
};

TEST_F(HandleOutputTest, PositioningSendsLineBreaksBlanksAndAFormFeedOnABackwardMove) {
  report_window(80);
  window_write_string(3, 10, "abc");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n" + std::string(10, ' ') + "abc");
  EXPECT_EQ(window_row(), 3);
  EXPECT_EQ(window_column(), 13);
  // The head is at (3, 13) and cannot go back, so the form feed takes it to (0, 0) and one line
  // break brings it to row 1.
  window_write_string(1, 0, "x");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n" + std::string(10, ' ') + "abc\f\r\nx");
  window_write_string(1, 1, "y");  // right after the x: nothing to move
  EXPECT_EQ(stream().substr(stream().size() - 2), "xy");
}

TEST_F(HandleOutputTest, RepeatingACharacterNoTimesSendsNothing) {
  report_window(80);
  for (int count : {0, -4}) {
    // The move is dropped together with the characters: the position stays at (0, 0) although (3,
    // 10) was asked for.
    window_repeat_char(3, 10, '-', count);
    EXPECT_EQ(stream(), "") << count;
    EXPECT_EQ(window_row(), 0);
    EXPECT_EQ(window_column(), 0);
  }
}

// The blanks and the text of one write reach the handle in one piece.
TEST_F(HandleOutputTest, BlanksAndTheTextGoOutInOneWrite) {
  report_window(250);
  window_write_string(0, 200, "x");
  EXPECT_EQ(stream(), std::string(200, ' ') + "x");
  EXPECT_EQ(backend().chunks, (std::vector<std::string>{std::string(200, ' ') + "x"}));
}

// The window's writes are its stream's: the same texts written at random places through the
// window and straight into a HandleStream of the window's width give the same bytes and heads,
// also when the write position was set by the window (a cleared window) between them.
TEST_F(HandleOutputTest, RandomWritesAreTheStreamsBytes) {
  std::mt19937 random(16);
  report_window(130);
  HandleStream expected(130);
  for (int n = 0; n < 3000; ++n) {
    int row = static_cast<int>(random() % 8);
    int col = static_cast<int>(random() % 300);
    std::string text(random() % 400, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    if (n % 100 == 99) {
      window_clear(row);
      expected.place_head(row, 0);
    }
    if (n % 7 == 0) {
      window_move_to(row, col);
      expected.move(row, col);
    } else {
      window_write_text(row, col, text.data(), static_cast<int>(text.size()));
      expected.text(row, col, text.data(), static_cast<int>(text.size()));
    }
    ASSERT_EQ(window_row(), expected.row()) << n;
    ASSERT_EQ(window_column(), expected.column()) << n;
  }
  EXPECT_EQ(stream(), std::string(expected.data(), expected.size()));
}

TEST_F(HandleOutputTest, AWrappingWriteBreaksTheLineButAWriteEndingAtTheEdgeDoesNot) {
  report_window(20);
  // From column 15 of 20 five characters fit; the other five follow a line break and end at column
  // 5.
  window_write_string(0, 15, "0123456789");
  EXPECT_EQ(stream(), std::string(15, ' ') + "01234\r\n56789");
  EXPECT_EQ(window_row(), 1);
  EXPECT_EQ(window_column(), 5);
  // Fifteen characters from column 5 end exactly at the edge. The position becomes (2, 0), but no
  // line break is sent, so "next" follows the last '=' directly in the stream.
  window_write_string(1, 5, std::string(15, '=').c_str());
  EXPECT_EQ(window_row(), 2);
  EXPECT_EQ(window_column(), 0);
  window_write_string(2, 0, "next");
  EXPECT_EQ(stream(), std::string(15, ' ') + "01234\r\n56789" + std::string(15, '=') + "next");
}

TEST_F(HandleOutputTest, RowsBeyondTheWindowHeightAreNotWrappedInHandleMode) {
  window_define(0, 0, 1, 79);  // two rows high
  window_output_handle(kHandleStdout);
  // The window has rows 0 and 1 only, yet row 4 is reached by four line breaks.
  window_write_string(4, 0, "z");
  EXPECT_EQ(stream(), "\r\n\r\n\r\n\r\nz");
  EXPECT_EQ(window_row(), 4);
}

TEST_F(HandleOutputTest, FormFeedAndRepeatedCharactersAndNumbersGoToTheStream) {
  report_window(80);
  // After two blanks 78 dashes fill the line, and the remaining 130 - 78 = 52 go on the next.
  window_repeat_char(0, 2, '-', 130);
  window_form_feed();
  EXPECT_EQ(window_row(), 0);
  EXPECT_EQ(window_column(), 0);
  window_write_long(0, 0, 42, 5);
  std::string expected = "  " + std::string(78, '-') + "\r\n" + std::string(52, '-') + "\f   42";
  EXPECT_EQ(stream(), expected);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), "");  // nothing reached the screen
}

}  // namespace
}  // namespace cb::test
