// Picking an entry field's value from a menu: g4menu and entry_pick_on_key. The menu's items
// return minus their own reference, item 0 returning 0x7FFF.
#include <string>

#include "clubbook/platform/keys.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/tests/entry_test_support.h"

namespace cb::test {
namespace {

// Minus zero is still zero, so negating its reference would give item 0 no distinct result.
constexpr int kItemZeroResult = 0x7FFF;

// The menu is filled before the form is defined, since menu_add_item names no window. The form is
// activated last, so the tests' fields go into it.
class EntryMenuTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    menu_ = window_define(-1, -1, -1, -1);
    for (const char* text : {"Win", "Draw", "Loss"}) {
      int item = menu_add_item(text);
      menu_item_param(item == 0 ? kItemZeroResult : -item);
    }
    n4calc(menu_, 8, 20);
    form_ = window_define(5, 10, 10, 70);
    window_activate(form_);
  }
  int menu_ = -1;
  int form_ = -1;
};

// Down and the first Enter pick Draw, stored padded to the field's five characters; the second
// Enter ends the notes field. That field is added after the handler is set, so it opens no menu.
TEST_F(EntryMenuTest, ChoosingAnItemPutsItsTextIntoTheFieldAndMovesOn) {
  char result[6] = "Win  ";
  char notes[3] = "  ";
  entry_add_text(1, 5, result);
  entry_set_message("pick a result");
  entry_set_key_handler(g4menu, menu_);
  entry_add_text(2, 5, notes);
  keys({key::kDown, key::kEnter, key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(result), "Draw ");
  // The menu opened on the item matching the field's text.
  bool win_highlighted = false;
  for (int c = 0; c < 80; ++c) {
    const VideoMemory& v = backend().screens_at_keys.at(0);
    if (v.char_at(9, c) == 'W' && v.attr_at(9, c) == 0x70) win_highlighted = true;
  }
  EXPECT_TRUE(win_highlighted);
}

// Home moves from Loss to Win, whose result is 0x7FFF instead of a negative number.
TEST_F(EntryMenuTest, ItemZeroIsChosenToo) {
  char result[6] = "Loss ";
  entry_add_text(1, 5, result);
  entry_set_key_handler(g4menu, menu_);
  keys({key::kHome, key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(result), "Win  ");
}

TEST_F(EntryMenuTest, EscInTheMenuEndsTheWholeRead) {
  char result[6] = "Win  ";
  entry_add_text(1, 5, result);
  entry_set_key_handler(g4menu, menu_);
  keys({key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);
  EXPECT_EQ(std::string(result), "Win  ");
}

// Unlike with g4menu, Esc here closes just the menu: the X then overwrites the W at the field's
// start.
TEST_F(EntryMenuTest, PickOnKeyOpensTheMenuOnF1AndEscPutsTheUserBack) {
  char result[6] = "Win  ";
  entry_add_text(1, 5, result);
  entry_set_key_handler(entry_pick_on_key, menu_);
  keys({key::kF1, key::kEsc, 'X', key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(result), "Xin  ");
}

TEST_F(EntryMenuTest, CrossKeysFromTheMenuGoToThePreviousField) {
  char first[3] = "ab";
  char result[6] = "Win  ";
  entry_add_text(1, 5, first);
  entry_add_text(2, 5, result);
  entry_set_key_handler(g4menu, menu_);
  // Without this flag the test has no claim on Left leaving the menu. Row 6 is the first field's;
  // the second stands on 7.
  window_record(menu_)->leave_on_cross_arrows = 1;
  keys({key::kEnter, key::kLeft, key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);
  // Left closed the menu and became Shift-Tab: the read went back to the first field.
  EXPECT_EQ(backend().cursors_at_keys.back().row, 6);
}

}  // namespace
}  // namespace cb::test
