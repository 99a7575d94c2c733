/*
 * Checks popup boxes and one-line messages by the screen cells they leave. A popup puts the old
 * screen back before it returns, so its box is read from the copy the backend holds of the screen
 * at the last key request, and the answering key must be queued before the call. The message test
 * reads the live screen instead, on row 24.
 */
#include <gtest/gtest.h>

#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

class MessagePopupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
  }
  // Cuts the CP437 bytes before converting them: there one byte is one cell, while a box character
  // takes three bytes in UTF-8.
  std::string shown(int r, int col, int count) {
    return cp437_to_utf8(backend().last_video.row_bytes(r).substr(col, count));
  }
};

// The longest line, 5 cells, plus two blanks and a frame cell on each side gives 11 columns; two
// lines plus a blank row and a frame row above and below give 6 rows, 9 to 14.
TEST_F(MessagePopupTest, APopupIsCentredWithABlankRingAroundItsLinesAndRestoresTheScreen) {
  fill_screen_pattern();
  std::vector<std::uint8_t> before = screen_bytes();
  int current = window_define(2, 2, 3, 3);
  keys({'k'});
  EXPECT_EQ(popup_message("T", {"abc", "defgh"}), 'k');
  EXPECT_EQ(shown(8, 35, 11), cells(8, 35, 11));  // nothing above the box
  EXPECT_EQ(shown(9, 35, 11), "╔════T════╗");
  EXPECT_EQ(shown(10, 35, 11), "║         ║");
  EXPECT_EQ(shown(11, 35, 11), "║  abc    ║");
  EXPECT_EQ(shown(12, 35, 11), "║  defgh  ║");
  EXPECT_EQ(shown(13, 35, 11), "║         ║");
  EXPECT_EQ(shown(14, 35, 11), "╚═════════╝");
  EXPECT_EQ(shown(11, 34, 1), cells(11, 34, 1));  // nor beside it
  const VideoMemory& at_key = backend().last_video;
  EXPECT_EQ(at_key.attr_at(9, 35), 0x07);
  // The one-cell title starts at 35 + (11 - 1) / 2 = 40 and has its own attribute.
  EXPECT_EQ(at_key.attr_at(9, 40), 0x0F);
  EXPECT_EQ(at_key.attr_at(11, 38), 0x1E);
  EXPECT_EQ(at_key.attr_at(10, 36), 0x1E);
  EXPECT_FALSE(backend().last_cursor.visible());
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_EQ(window_current(), current);
  EXPECT_EQ(window_record(current + 1), nullptr);  // the box's record was released
}

TEST_F(MessagePopupTest, APopupWithOnlyATitleShowsItAsItsOnlyLine) {
  keys({13});
  EXPECT_EQ(popup_message("Saved"), 13);
  // n = 2, L = 5: rows 10..14, columns 35..45; the line on interior row 1 from column 2.
  EXPECT_EQ(shown(10, 35, 11), "╔═════════╗");
  EXPECT_EQ(shown(12, 35, 11), "║  Saved  ║");
  EXPECT_EQ(shown(14, 35, 11), "╚═════════╝");
}

TEST_F(MessagePopupTest, APopupWithoutTitleShowsNothingAndTakesNoKey) {
  std::vector<std::uint8_t> before = screen_bytes();
  EXPECT_EQ(popup_message(nullptr, {"line"}), -1);
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_EQ(backend().flushes, 0);
}

TEST_F(MessagePopupTest, MessageLinesWipeTheRestOfALongerTextAndStopAt80) {
  window_attribute(0x1E);
  window_current_record()->menu_text_attribute = 0x3B;
  menu_message(std::string(30, 'm').c_str());
  EXPECT_EQ(row(24), std::string(30, 'm'));
  EXPECT_EQ(attr(24, 29), 0x3B);
  screen_write_cells(24, 35, "other", 5, 0x07);  // beyond the 30: not the line's business
  menu_message("ten chars!");
  // Columns 10 to 29 are wiped and 30 to 34 were blank already, which makes the 25 spaces.
  EXPECT_EQ(row(24), "ten chars!" + std::string(25, ' ') + "other");
  EXPECT_EQ(attr(24, 20), 0x3B);
  entry_message(std::string(100, 'e').c_str());
  EXPECT_EQ(row(24), std::string(80, 'e'));
  entry_message(nullptr);
  EXPECT_EQ(row(24), "");
  entry_message(nullptr);  // nothing shown, nothing to wipe: the cells stay
  screen_write_cells(24, 0, "keep", 4, 0x07);
  entry_message("");
  EXPECT_EQ(row(24), "keep");
}

}  // namespace
}  // namespace cb::test
