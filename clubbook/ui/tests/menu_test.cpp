#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "clubbook/platform/keys.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

// A row of a single-line frame standing at a column: its edge line or an item line.
std::string edge(int col, const char* left, const char* right, int inner) {
  std::string s(col, ' ');
  s += left;
  for (int i = 0; i < inner; ++i) s += "─";
  return s + right;
}
std::string line(int col, const std::string& text, int inner) {
  return std::string(col, ' ') + "│ " + text + std::string(inner - 1 - text.size(), ' ') + "│";
}

// Hands the menu scripted keys and keeps the screen as it stood at each key.
class MenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows_init(5, 0, 0);
    menu_set_key_reader([this] {
      screens_.push_back(video());
      if (script_.empty()) throw OutOfKeys(video().text());
      int k = script_.front();
      script_.pop_front();
      return k;
    });
  }
  void script(std::initializer_list<int> codes) { script_.assign(codes); }
  // A framed vertical menu laid out by n4calc, its frame's corner at (row, col).
  int vertical_menu(const std::vector<const char*>& texts, int row = 2, int col = 20) {
    int w = window_define(-1, -1, -1, -1);
    items_.clear();
    for (const char* t : texts) items_.push_back(menu_add_item(t));
    n4calc(w, row, col);
    return w;
  }
  // Text of a screen row at the n-th key (from 0), trailing blanks cut.
  std::string row_at(std::size_t n, int r) { return trimmed(screens_.at(n).row_text(r)); }
  int attr_at(std::size_t n, int r, int c) { return screens_.at(n).attr_at(r, c); }
  std::string last_row(int r) { return row_at(screens_.size() - 1, r); }

  std::deque<int> script_;
  std::vector<VideoMemory> screens_;
  std::vector<int> items_;
};

TEST_F(MenuTest, StepsWrapRoundPassingOverItemsThatCannotBeHighlighted) {
  struct Case {
    std::vector<int> keys;
    int chosen;  // index of the item Enter carries out
  };
  const Case cases[] = {
      {{key::kUp}, 3},                            // Up on the first such item: the last one
      {{key::kDown, key::kDown, key::kDown}, 1},  // Down on the last one: the first
      {{key::kEnd, key::kHome}, 1},
      {{5, 5}, 2},                                              // Ctrl+E steps back
      {{key::kLeft, key::kRight, key::kBackspace, 0x8400}, 1},  // ignored in a vertical menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    int w = vertical_menu({"Heading", "Alpha", "Beta", "Gamma", ""});
    menu_item_skip(items_[0], 1);
    menu_item_skip(items_[4], 1);
    script_.assign(c.keys.begin(), c.keys.end());
    script_.push_back(key::kEnter);
    EXPECT_EQ(menu_run(w), items_[c.chosen]);
    window_close(w);
  }
}

TEST_F(MenuTest, TheHighlightStandsOnTheItemTextInTheBarAttribute) {
  int w = vertical_menu({"Heading", "Alpha", "Beta"});
  menu_item_skip(items_[0], 1);
  script({key::kDown, key::kEsc});
  EXPECT_EQ(menu_run(w), 27);
  // Frame at (2, 20); interior from (3, 21); items at interior column 1.
  // The interior is the longest text plus 2 wide.
  EXPECT_EQ(row_at(0, 2), edge(20, "┌", "┐", 9));
  EXPECT_EQ(row_at(0, 3), line(20, "Heading", 9));
  EXPECT_EQ(row_at(0, 4), line(20, "Alpha", 9));
  EXPECT_EQ(row_at(0, 6), edge(20, "└", "┘", 9));
  EXPECT_EQ(attr_at(0, 4, 22), 0x70);
  EXPECT_EQ(attr_at(0, 4, 26), 0x70);
  EXPECT_EQ(attr_at(0, 4, 27), 0x1E);         // the highlight is as long as the text
  EXPECT_EQ(attr_at(0, 5, 22), 0x0E + 0x08);  // the hot character of a normal item
  EXPECT_EQ(attr_at(0, 5, 23), 0x0E);
  EXPECT_EQ(attr_at(0, 3, 22), 0x0E);  // a skip item shows no hot character
  EXPECT_EQ(attr_at(1, 4, 22), 0x0E + 0x08);
  EXPECT_EQ(attr_at(1, 5, 22), 0x70);
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(row(r), "") << r;  // deactivated: blanked
}

TEST_F(MenuTest, RepeatedHotKeysCycleThroughTheItemsThatShareTheLetter) {
  // The key settings act on the item added last, so they follow each item.
  int w = window_define(-1, -1, -1, -1);
  items_.clear();
  for (const char* t : {"Apple", "Cat", "Dog", "Cow", "Crow"}) {
    items_.push_back(menu_add_item(t));
    menu_item_keys(t[0], 0, 0);
  }
  n4calc(w, 2, 20);
  struct Case {
    std::vector<int> keys;
    int chosen;
  };
  const Case cases[] = {
      {{'c'}, 1}, {{'c', 'c'}, 3}, {{'c', 'C', 'c'}, 4}, {{'c', 'c', 'c', 'c'}, 1}, {{'x'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    script_.assign(c.keys.begin(), c.keys.end());
    script_.push_back(key::kEnter);
    EXPECT_EQ(menu_run(w), items_[c.chosen]);
  }
}

TEST_F(MenuTest, AnItemWithDefaultKeysIsCarriedOutAtOnceByItsLetterInEitherCase) {
  int w = vertical_menu({"Open", "Save", "Quit"});
  script({'s'});
  EXPECT_EQ(menu_run(w), items_[1]);
  script({'Q'});
  EXPECT_EQ(menu_run(w), items_[2]);
  menu_item_param(-5);  // the parameter of the last item is what Enter returns
  script({'q'});
  EXPECT_EQ(menu_run(w), -5);
}

TEST_F(MenuTest, ActionResultsStayLeaveOrBecomeTheNextKey) {
  std::vector<int> results;
  std::vector<int> calls;
  int w = window_define(-1, -1, -1, -1);
  int item = menu_add_item("Run");
  menu_item_keys(0, 0, 0);
  menu_item_param(42);
  menu_item_action([&](int parameter) {
    calls.push_back(parameter);
    int r = results.front();
    results.erase(results.begin());
    return r;
  });
  n4calc(w, 2, 20);
  (void)item;
  struct Case {
    std::vector<int> action_results;
    std::vector<int> keys;
    int result;
    std::size_t calls;
  };
  const Case cases[] = {
      {{-1}, {key::kEnter}, -1, 1},
      {{13, -7}, {key::kEnter}, -7, 2},               // 13 carries the item out again
      {{27, -1}, {key::kEnter, key::kEnter}, -1, 2},  // 27 (exit key 1) changes nothing
      {{0}, {key::kEnter, 3}, 3, 1},                  // 0 stays; Ctrl+C leaves with 3
  };
  for (const Case& c : cases) {
    results = c.action_results;
    calls.clear();
    script_.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(menu_run(w), c.result);
    EXPECT_EQ(calls.size(), c.calls);
    EXPECT_EQ(calls.front(), 42);
  }
}

TEST_F(MenuTest, ExitKeysAndRangesComeFromTheDefaultsInForceWhenTheWindowIsDefined) {
  int plain = vertical_menu({"One", "Two"});
  menu_set_exit_defaults(-1, 3, 0x3B00, 0x4400);
  int custom = vertical_menu({"One", "Two"});
  menu_set_exit_defaults(27, 3, 0, 0);
  script({key::kEsc});
  EXPECT_EQ(menu_run(plain), 27);
  script({key::kF1});
  EXPECT_EQ(menu_run(custom), key::kF1);
  script({key::kEsc, key::kDown, key::kEnter});  // Esc is an ordinary, ignored key here
  EXPECT_EQ(menu_run(custom), items_[1]);
  script({key::kF1, 3});
  EXPECT_EQ(menu_run(plain), 3);
}

TEST_F(MenuTest, CrossArrowsLeaveOnlyWhenTheWindowAsksForIt) {
  int w = vertical_menu({"One", "Two"});
  window_record(w)->leave_on_cross_arrows = 1;
  script({key::kRight});
  EXPECT_EQ(menu_run(w), key::kRight);
  script({4});  // Ctrl+D, the horizontal forward key
  EXPECT_EQ(menu_run(w), 4);
}

TEST_F(MenuTest, AThirtyItemMenuGetsTwentyOneRowsAndScrollsOneItemAtATime) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) texts.push_back("Item " + std::to_string(i));
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  int w = vertical_menu(pointers, 2, 20);
  EXPECT_EQ(window_record(w)->height, 21);
  std::vector<int> keys(20, key::kDown);
  keys.push_back(key::kDown);
  keys.push_back(key::kPgDn);
  keys.push_back(key::kEsc);
  script_.assign(keys.begin(), keys.end());
  menu_run(w);
  // At the 21st key Item 20 is highlighted on the last interior row (screen row 23).
  EXPECT_EQ(row_at(20, 3), line(20, "Item 0", 9));
  EXPECT_EQ(row_at(20, 23), line(20, "Item 20", 9));
  EXPECT_EQ(attr_at(20, 23, 22), 0x70);
  // One Down more scrolls the page by one item.
  EXPECT_EQ(row_at(21, 3), line(20, "Item 1", 9));
  EXPECT_EQ(row_at(21, 23), line(20, "Item 21", 9));
  EXPECT_EQ(attr_at(21, 23, 22), 0x70);
  // Page Down at the bottom edge moves a page on; the page ends with the last item.
  EXPECT_EQ(row_at(22, 3), line(20, "Item 9", 9));
  EXPECT_EQ(row_at(22, 23), line(20, "Item 29", 9));
  EXPECT_EQ(attr_at(22, 23, 22), 0x70);
}

TEST_F(MenuTest, AStartItemNearTheEndIsPlacedSoThatThePageEndsWithTheLastItem) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) texts.push_back("Item " + std::to_string(i));
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  int w = vertical_menu(pointers, 2, 20);
  menu_set_start(items_[25]);
  script({key::kPgUp, key::kPgUp, key::kEsc});
  menu_run(w);
  EXPECT_EQ(row_at(0, 3), line(20, "Item 9", 9));
  EXPECT_EQ(row_at(0, 19), line(20, "Item 25", 9));
  EXPECT_EQ(attr_at(0, 19, 22), 0x70);
  // Page Up first goes to the top of the page, then a page back.
  EXPECT_EQ(attr_at(1, 3, 22), 0x70);
  EXPECT_EQ(row_at(2, 3), line(20, "Item 0", 9));
  EXPECT_EQ(attr_at(2, 3, 22), 0x70);
}

TEST_F(MenuTest, WithoutAKeyReaderMenusReadTheKeyboard) {
  int w = vertical_menu({"One", "Two"});
  menu_set_key_reader(nullptr);
  keys({key::kDown, key::kEnter});
  EXPECT_EQ(menu_run(w), items_[1]);
  EXPECT_TRUE(screens_.empty());
}

TEST_F(MenuTest, N4calcMovesAMenuLeftWhenItWouldPassTheRightEdge) {
  std::string text(20, 'w');
  int w = vertical_menu({text.c_str(), text.c_str()}, 4, 70);
  const Window& r = *window_record(w);
  EXPECT_EQ(r.width, 22);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.left, 57);  // the frame's left edge at 80 - 22 - 2 = 56
  EXPECT_TRUE(r.background.has_value());
  script({key::kEsc});
  menu_run(w);
  EXPECT_EQ(
      row_at(0, 4), std::string(56, ' ') + "┌" + [] {
        std::string s;
        for (int i = 0; i < 22; ++i) s += "─";
        return s;
      }() + "┐");
}

TEST_F(MenuTest, AFrameGivenAfterTheLayoutReplacesItsCharactersAndKeepsThePlace) {
  int w = window_define(-1, -1, -1, -1);
  window_title(0, -1, " Menu ", 15);
  menu_add_item("Options");
  menu_add_item("Quit");
  n4calc(w, 2, 20);
  window_select(w);
  const FrameChars joined = {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
  window_frame(joined, 7);
  script({key::kEsc});
  menu_run(w);
  // Interior 9 wide (the longest text plus 2); the title centred on the 11-column top line.
  EXPECT_EQ(row_at(0, 2), std::string(20, ' ') + "╒═ Menu ══╕");
  EXPECT_EQ(row_at(0, 3), line(20, "Options", 9));
  EXPECT_EQ(row_at(0, 5), std::string(20, ' ') + "╘═════════╛");
  EXPECT_EQ(attr_at(0, 2, 23), 15);
  EXPECT_EQ(attr_at(0, 2, 20), 7);
}

TEST_F(MenuTest, AnItemTextLongerThanTheItemWidthIsCut) {
  int w = window_define(5, 5, 6, 15);  // 11 wide: item width 9
  menu_add_item("ABCDEFGHIJKLMNOP");
  menu_add_item("short");
  script({key::kEsc});
  menu_run(w);
  EXPECT_EQ(row_at(0, 5), "      ABCDEFGHI");
  EXPECT_EQ(row_at(0, 6), "      short");
}

TEST_F(MenuTest, ComputedPlacesRunDownTheColumnsOrAlongTheRows) {
  struct Case {
    bool horizontal;
    std::vector<std::string> rows;  // screen rows 5..7 at the first key
    int forward;                    // the key that steps on
  };
  const Case cases[] = {
      // Interior 22 wide and 3 high, item width 10: two columns of three, six places.
      {false,
       {"           I0        I3", "           I1        I4", "           I2        I5"},
       key::kDown},
      {true,
       {"           I0        I1", "           I2        I3", "           I4        I5"},
       key::kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    screens_.clear();
    int w = window_define(5, 10, 7, 31);
    window_record(w)->item_width = 10;
    if (c.horizontal) menu_horizontal();
    items_.clear();
    for (const char* t : {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7"}) {
      items_.push_back(menu_add_item(t));
    }
    script({c.forward, c.forward, c.forward, key::kEsc});
    EXPECT_EQ(menu_run(w), 27);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(row_at(0, 5 + r), c.rows[r]) << r;
    // Three steps on, I3 is highlighted in its place: the second column.
    EXPECT_EQ(attr_at(3, c.horizontal ? 6 : 5, 21), 0x70);
    window_close(w);
  }
}

TEST_F(MenuTest, AMenuWithoutItemsReturnsAtOnceAndShowsNothing) {
  int w = window_define(5, 5, 6, 15);
  EXPECT_EQ(menu_run(w), 0);
  EXPECT_TRUE(screens_.empty());
  EXPECT_FALSE(window_record(w)->displayed);
}

TEST_F(MenuTest, AnActionThatAsksForARedrawGetsTheWholePageBack) {
  int w = window_define(-1, -1, -1, -1);
  menu_add_item("Alpha");
  menu_add_item("Beta");
  menu_item_keys('B', 0, 0);
  menu_item_action([w](int) {
    window_deactivate(w);
    menu_request_redraw(w);
    return 0;
  });
  menu_add_item("Gamma");
  menu_item_keys('G', 0, 0);
  menu_item_action([](int) {
    window_clear(-1);
    return 0;
  });
  n4calc(w, 2, 20);
  script({'b', key::kEnter, 'g', key::kEnter, key::kEsc});
  menu_run(w);
  EXPECT_EQ(row_at(2, 2), edge(20, "┌", "┐", 7));  // the whole page is back
  EXPECT_EQ(row_at(2, 3), line(20, "Alpha", 7));
  EXPECT_EQ(row_at(4, 3), "");  // only Gamma came back
  EXPECT_EQ(row_at(4, 5), std::string(21, ' ') + " Gamma");
}

TEST_F(MenuTest, TheMessageOfTheHighlightedItemStandsOnTheMessageLine) {
  int w = window_define(-1, -1, -1, -1);
  menu_add_item("Alpha");
  menu_item_message("the first of them");
  menu_add_item("Beta");
  n4calc(w, 2, 20);
  script({key::kDown, key::kEsc});
  menu_run(w);
  EXPECT_EQ(row_at(0, 24), "the first of them");
  EXPECT_EQ(row_at(1, 24), "");
  EXPECT_EQ(row(24), "");
}

TEST_F(MenuTest, LayingOutAWindowThatIsNotDefinedReportsError700) {
  int w = window_define(-1, -1, -1, -1);
  window_close(w);
  keys({13});
  n4calc(w, 2, 20);
  EXPECT_EQ(trimmed(backend().last_video.row_text(3)), "          Illegal Window Reference Number");
  EXPECT_EQ(trimmed(backend().last_video.row_text(4)), "          (n4calc)");
  keys({13});
  n4pulldown(w);
  EXPECT_EQ(trimmed(backend().last_video.row_text(4)), "          (n4pulldown)");
}

TEST_F(MenuTest, FindingAnItemByTextIgnoresTrailingBlanksButNotLongerWords) {
  window_define(-1, -1, -1, -1);
  int add = menu_add_item("Add");
  int padded = menu_add_item("Modify   ");
  int heading = menu_add_item("Skip");
  menu_item_skip(heading, 1);
  menu_add_item("Addition");
  struct Case {
    const char* text;
    int found;
  };
  const Case cases[] = {
      {"Add     ", add}, {"Modify", padded}, {"Modify  ", padded},
      {"Mod   ", -1},    {"Skip", -1},       {"Addit   ", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_find_item(c.text), c.found) << c.text;
}

TEST_F(MenuTest, ClosingAWindowReleasesItsItemsForReuse) {
  int w = window_define(-1, -1, -1, -1);
  int a = menu_add_item("a");
  int b = menu_add_item("b");
  window_close(w);
  EXPECT_EQ(menu_item_record(a), nullptr);
  EXPECT_EQ(menu_item_record(b), nullptr);
  window_define(-1, -1, -1, -1);
  EXPECT_EQ(menu_add_item("c"), b);  // released in order: the last item comes back first
  EXPECT_EQ(menu_add_item("d"), a);
}

// A bar of two items with pull-downs, as the browse screens build it.
class PulldownTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    file_ = window_define(-1, -1, -1, -1);
    open_ = menu_add_item("Open");
    menu_add_item("Close");
    menu_item_action([](int) { return -3; });
    edit_ = window_define(-1, -1, -1, -1);
    menu_add_item("Cut");
    paste_ = menu_add_item("Paste");
    bar_ = window_define(-1, -1, -1, -1);
    menu_add_item("File");
    menu_item_keys(0, 0, -1);
    menu_item_action(menu_open_submenu);
    menu_item_submenu(&file_);
    menu_add_item("Edit");
    menu_item_keys(0, 0, -1);
    menu_item_action(menu_open_submenu);
    menu_item_submenu(&edit_);
    n4pulldown(bar_);
    window_select(bar_);
    window_keep_image();
  }
  int file_ = -1, edit_ = -1, bar_ = -1;
  int open_ = -1, paste_ = -1;
};

TEST_F(PulldownTest, PulldownsHangUnderTheirBarItems) {
  const Window& bar = *window_record(bar_);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.width, 13);  // items at columns 1 and 8, then 8 + 4 + 3 - 2
  EXPECT_TRUE(bar.horizontal);
  EXPECT_EQ(window_record(file_)->top, 2);
  EXPECT_EQ(window_record(file_)->left, 2);
  EXPECT_EQ(window_record(edit_)->left, 9);
  EXPECT_TRUE(window_record(edit_)->leave_on_cross_arrows);

  script({key::kEnter, key::kEsc, key::kRight, key::kEnter, key::kDown, key::kEnter});
  EXPECT_EQ(menu_run(bar_), paste_);
  EXPECT_EQ(row_at(0, 0), " File   Edit");
  EXPECT_EQ(attr_at(0, 0, 1), 0x70);
  EXPECT_EQ(attr_at(0, 0, 8), 0x0E);  // hot position -1: no bright letter
  // The File pull-down: its frame on the row below the bar, under the F.
  EXPECT_EQ(row_at(1, 0), " File   Edit");
  EXPECT_EQ(row_at(1, 1), edge(1, "┌", "┐", 7));
  EXPECT_EQ(row_at(1, 2), line(1, "Open", 7));
  EXPECT_EQ(row_at(1, 3), line(1, "Close", 7));
  EXPECT_EQ(row_at(1, 4), edge(1, "└", "┘", 7));
  EXPECT_EQ(attr_at(1, 2, 3), 0x70);
  // Esc closed it and left nothing behind; the bar stayed.
  EXPECT_EQ(row_at(2, 1), "");
  EXPECT_EQ(row_at(2, 4), "");
  EXPECT_EQ(screens_[2].attr_at(2, 2), screens_[0].attr_at(2, 2));
  EXPECT_EQ(attr_at(3, 0, 8), 0x70);  // Right moved the bar's highlight to Edit
  EXPECT_EQ(row_at(4, 1), edge(8, "┌", "┐", 7));
  EXPECT_EQ(row_at(4, 2), line(8, "Cut", 7));
  EXPECT_EQ(row(0), "");  // the bar is gone when its menu ends
  EXPECT_EQ(row(2), "");
}

TEST_F(PulldownTest, CrossArrowsInAPulldownMoveTheBarAndNegativeResultsCloseEverything) {
  script({key::kEnter, key::kRight, key::kEnter, key::kLeft, key::kEnter, key::kDown, key::kEnter});
  EXPECT_EQ(menu_run(bar_), -3);
  EXPECT_EQ(attr_at(2, 0, 8), 0x70);           // after Right out of File: Edit highlighted
  EXPECT_EQ(row_at(3, 2), line(8, "Cut", 7));  // Edit's pull-down open
  EXPECT_EQ(attr_at(4, 0, 1), 0x70);           // Left out of Edit: File highlighted
  EXPECT_FALSE(window_record(file_)->displayed);
  EXPECT_FALSE(window_record(bar_)->displayed);
  EXPECT_EQ(row(0), "");
}

}  // namespace
}  // namespace cb::test
