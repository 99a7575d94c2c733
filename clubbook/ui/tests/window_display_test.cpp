/*
 * Checks what showing, raising and hiding windows does to the screen cells and to the display
 * list. The tests define windows, which draws nothing, then activate and deactivate them and
 * compare cells, attributes and list order. A window may keep a background, the cells under it,
 * and an image, its own cells; which of the two it has decides how the screen is rebuilt when
 * windows cover each other or go away.
 */
#include <gtest/gtest.h>

#include <string>

#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

class WindowDisplayTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
  }
  // A framed window with the given buffers, defined and current.
  int framed(int top, int left, int bottom, int right, bool image, bool background) {
    // window_define makes the new window current, and the calls after it act on the current
    // window, so they take no reference.
    int w = window_define(top, left, bottom, right);
    window_frame(kSingleFrame, 0x07);
    if (image) window_keep_image();
    if (background) window_keep_background();
    return w;
  }
};

TEST_F(WindowDisplayTest, AFramedFullScreenWindowHasTheInnerRectangleAndACentredTitle) {
  int w = window_define(0, 0, 24, 79);
  window_frame(kDoubleFrame, 0x07);
  window_title(0, -1, " Main ", 0x70);
  window_activate(w);
  const Window& r = *window_record(w);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.height, 23);
  EXPECT_EQ(r.width, 78);
  EXPECT_TRUE(r.displayed);
  // The 6 cells of the title start at column (80 - 6) / 2 = 37, after the corner and 36 bars. The
  // bars are appended in a loop because each is several bytes in UTF-8 and cannot be a fill
  // character.
  EXPECT_EQ(
      row(0), "╔" + std::string() + [] {
        std::string s;
        for (int i = 0; i < 36; ++i) s += "═";
        s += " Main ";
        for (int i = 0; i < 36; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(cells(12, 0, 1), "║");
  EXPECT_EQ(cells(12, 79, 1), "║");
  EXPECT_EQ(cells(24, 0, 1), "╚");
  EXPECT_EQ(cells(24, 79, 1), "╝");
  EXPECT_EQ(attr(0, 0), 0x07);
  EXPECT_EQ(attr(0, 37), 0x70);
  EXPECT_EQ(attr(5, 5), 0x1E);
  // Text positions count from the inner rectangle, so (0, 0) is screen cell (1, 1).
  window_write_string(0, 0, "x");
  EXPECT_EQ(cells(1, 1, 1), "x");
}

TEST_F(WindowDisplayTest, TitlesStandOnTheWidenedRectangle) {
  struct Case {
    bool frame;
    int title_row, title_col;
    const char* title;
    int screen_row, screen_col;
  };
  // The window is defined over rows 2..6 and columns 10..20: 11 columns wide with its frame.
  const Case cases[] = {
      {true, 0, -1, "ab", 2, 14},   // (11 - 2) / 2
      {true, 0, -1, "abc", 2, 14},  // (11 - 3) / 2
      {true, 2, 3, "ab", 4, 13},    // counted from the frame's corner
      {false, 0, -1, "abcd", 2, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts from an empty window table, so no window of the case before it takes part.
    windows_reset();
    windows_init(5, 0, 0);
    int w = window_define(2, 10, 6, 20);
    if (c.frame) window_frame(kDoubleFrame, 0x07);
    window_title(c.title_row, c.title_col, c.title, 0x4F);
    window_activate(w);
    int length = static_cast<int>(std::string(c.title).size());
    EXPECT_EQ(cells(c.screen_row, c.screen_col, length), c.title);
    EXPECT_EQ(attr(c.screen_row, c.screen_col), 0x4F);
    // The cell to the left has another attribute, so the title does not begin earlier than
    // expected.
    EXPECT_NE(attr(c.screen_row, c.screen_col - 1), 0x4F);
  }
}

TEST_F(WindowDisplayTest, DeactivatingTheTopWindowRestoresExactlyTheCellsUnderIt) {
  fill_screen_pattern();
  std::vector<std::uint8_t> before = screen_bytes();
  int w = framed(5, 10, 9, 30, false, true);
  window_activate(w);
  window_write_string(1, 1, "inside");
  // If the window had changed nothing, the comparison after window_deactivate would pass without
  // proving a restore.
  ASSERT_NE(screen_bytes(), before);
  EXPECT_EQ(cells(5, 10, 1), "┌");
  window_deactivate(w);
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_FALSE(window_record(w)->displayed);
  EXPECT_EQ(window_list_head(), w);
}

// A's frame spans rows 2 to 6 and columns 2 to 20, B's rows 4 to 10 and columns 10 to 40. B's text
// at (5, 11) lies in the overlap, so it shows which window is in front.
TEST_F(WindowDisplayTest, AWindowRaisedFromBelowShowsItsSavedImage) {
  int a = framed(2, 2, 6, 20, true, true);
  window_activate(a);
  window_write_string(0, 0, "window A");
  int b = framed(4, 10, 10, 40, true, true);
  window_activate(b);
  window_write_string(0, 0, "window B");
  EXPECT_EQ(cells(3, 3, 8), "window A");
  EXPECT_EQ(cells(5, 11, 8), "window B");
  window_activate(a);  // raised: its image covers B again
  EXPECT_EQ(window_top(), a);
  EXPECT_EQ(cells(3, 3, 8), "window A");
  EXPECT_EQ(cells(5, 11, 8), "        ");  // A's blank row 2 covers B's text
  window_deactivate(a);                    // its background was taken over B: B's cells come back
  EXPECT_EQ(cells(5, 11, 8), "window B");
  EXPECT_EQ(window_top(), b);
  EXPECT_EQ(window_current(), b);
}

TEST_F(WindowDisplayTest, DeactivatingWithoutBackgroundBlanksAndRepaintsWindowsWithImages) {
  int painted = framed(1, 1, 5, 30, true, false);
  window_activate(painted);
  // The frame's corner is at (1, 1) and the interior starts at (2, 2), so this text lands on
  // screen cell (3, 3).
  window_write_string(1, 1, "kept");
  int plain = framed(1, 40, 5, 70, false, false);
  window_activate(plain);
  window_write_string(1, 1, "lost");
  int cover = framed(0, 0, 10, 75, false, false);
  window_attribute(0x4E);
  window_activate(cover);
  window_deactivate(cover);
  EXPECT_EQ(cells(3, 3, 4), "kept");
  // This window kept no image, so its text cannot be repainted, although it becomes current and
  // top again.
  EXPECT_EQ(cells(3, 42, 4), "    ");
  EXPECT_EQ(attr(3, 42), 0x4E);  // the blank of the closed window's own attribute
  EXPECT_EQ(window_current(), plain);
  EXPECT_EQ(window_top(), plain);
}

TEST_F(WindowDisplayTest, TheDisplayListHoldsHiddenWindowsFirstThenShownOnesInOrder) {
  int a = framed(1, 1, 3, 10, false, false);
  int b = framed(1, 1, 3, 10, false, false);
  int c = framed(1, 1, 3, 10, false, false);
  window_activate(b);
  window_activate(a);
  std::vector<int> order;
  for (int w = window_list_head(); w >= 0; w = window_record(w)->next) order.push_back(w);
  // Defining puts a window at the head, giving c, b, a, full screen. Activating moves it to the
  // end: b first, then a, which leaves c, full screen, b, a.
  EXPECT_EQ(order, (std::vector<int>{c, window_full_screen(), b, a}));
  EXPECT_EQ(window_top(), a);
  window_deactivate(b);
  order.clear();
  for (int w = window_list_head(); w >= 0; w = window_record(w)->next) order.push_back(w);
  // Deactivating moves b from among the shown windows to the head, before c.
  EXPECT_EQ(order, (std::vector<int>{b, c, window_full_screen(), a}));
}

TEST_F(WindowDisplayTest, WindowsInOutputHandleModeAndHiddenWindowsAreLeftAlone) {
  fill_screen_pattern();
  std::vector<std::uint8_t> before = screen_bytes();
  int report = window_define(0, 0, 24, 79);
  window_output_handle(1);
  window_activate(report);
  EXPECT_FALSE(window_record(report)->displayed);
  int hidden = framed(3, 3, 8, 8, false, false);
  // This window was never activated; deactivating it must neither blank its area nor change the
  // current window.
  window_deactivate(hidden);
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_EQ(window_current(), hidden);
}

TEST_F(WindowDisplayTest, AWindowWithNegativeCornersIsPutOnTheScreenWhenShown) {
  int w = window_define(-1, -1, -1, -1);
  // The define gave a single cell. A width set before framing includes the frame, so 6 gives a top
  // edge of six cells.
  window_set_width(6);
  window_set_height(2);
  window_frame(kSingleFrame, 0x07);
  window_activate(w);
  const Window& r = *window_record(w);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(cells(0, 0, 6), "┌────┐");
}

}  // namespace
}  // namespace cb::test
