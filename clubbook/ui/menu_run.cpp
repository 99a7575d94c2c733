// Running a menu: the page of visible items, the highlight and its moves, hot keys, and the
// key loop with its exit keys and the pending key that actions hand back.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "clubbook/platform/keys.h"
#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kHighestKey = 0x7F00;
constexpr int kNoResult = -1;

bool is_direction_key(int k) {
  switch (k) {
    case key::kUp:
    case key::kDown:
    case key::kLeft:
    case key::kRight:
    case key::kCtrlE:
    case key::kCtrlX:
    case key::kCtrlS:
    case key::kCtrlD:
      return true;
    default:
      return false;
  }
}

MenuItem& item_at(int ref) {
  // No test for null: ref has to come from the menu's own links, and those items must stay in use
  // while the menu runs.
  return *menu_item_record(ref);
}

int shown_text_length(const MenuItem& item, int item_width) {
  int length = item.text ? static_cast<int>(std::strlen(item.text)) : 0;
  return std::max(0, std::min(length, item_width));
}

// One run of one menu. current_ is the highlighted item and slot_ its place on the page, counted
// from 0; the two must move together, because the other items on the page are found only by
// walking the links from current_. slot_ may leave the page for a moment, until draw_page clamps
// it.
class MenuRun {
 public:
  explicit MenuRun(int window) : window_(window) {}

  int run();

 private:
  // Looked up afresh on each use, so no Window reference is held across an action.
  Window& menu() { return *window_record(window_); }
  int first() { return menu().first_menu_item; }
  int last() { return menu().last_menu_item; }
  int neighbour(int ref, int d) { return d < 0 ? item_at(ref).previous : item_at(ref).next; }

  void work_out_layout();
  void place_of_slot(int slot, int ref, int& row, int& col);
  void draw_item(int ref, int slot, bool highlighted);
  void draw_page();
  int page_item(int at_slot);  // the item at a slot of the page, walking from the current one
  void place_on_page();

  bool skip(int d);
  void go_to_end(int d);  // d < 0: first item; d > 0: last item
  void step(int d);
  void page(int d);
  int hot_key(int k);
  bool dispatch(int k, int& pending, int& result);

  int window_;
  int current_ = -1;
  int slot_ = 0;
  int count_ = 0;
  int visible_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  bool computed_ = false;
};

void MenuRun::work_out_layout() {
  Window& w = menu();
  count_ = 0;
  computed_ = false;
  for (int i = first(); i >= 0; i = item_at(i).next) {
    ++count_;
    // One item without a place makes the whole menu computed.
    if (item_at(i).row < 0 || item_at(i).col < 0) computed_ = true;
  }
  if (w.item_width <= 0) w.item_width = w.width - 2;
  rows_ = w.height;
  columns_ = w.item_width > 0 ? (w.width - 2) / w.item_width : 0;
  if (computed_) {
    visible_ = rows_ * columns_;
  } else {
    // With places given by the caller, all items are on one page and nothing scrolls.
    rows_ = count_;
    columns_ = 1;
    visible_ = count_;
  }
  visible_ = std::min(visible_, count_);
}

void MenuRun::place_of_slot(int slot, int ref, int& row, int& col) {
  const Window& w = menu();
  if (!computed_) {
    row = item_at(ref).row;
    col = item_at(ref).col;
  } else if (!w.horizontal) {
    // With 3 rows and item width 10, slot 5 lands in row 2, column 11. Horizontally with 3 columns
    // it lands in row 1, column 21. Neither divisor is zero, as run() leaves early when visible_
    // is 0.
    row = slot % rows_;
    col = (slot / rows_) * w.item_width + 1;
  } else {
    row = slot / columns_;
    col = (slot % columns_) * w.item_width + 1;
  }
}

void MenuRun::draw_item(int ref, int slot, bool highlighted) {
  const MenuItem& item = item_at(ref);
  const Window& w = menu();
  int row = 0;
  int col = 0;
  place_of_slot(slot, ref, row, col);
  int length = shown_text_length(item, w.item_width);
  const char* text = item.text ? item.text : "";
  if (highlighted) {
    window_write_attribute(row, col, text, length, w.bar_attribute);
    return;
  }
  int hot = item.hot_position;
  if (item.skip || hot < 0 || hot >= length) {
    window_write_attribute(row, col, text, length, item.attribute);
    return;
  }
  window_write_attribute(row, col, text, hot, item.attribute);
  window_write_attribute(row, col + hot, text + hot, 1, item.attribute + 0x08);
  window_write_attribute(row, col + hot + 1, text + hot + 1, length - hot - 1, item.attribute);
}

void MenuRun::draw_page() {
  window_activate(window_);
  window_clear(0);
  // A step past the edge arrives here with slot_ at -1 or visible_; clamping it keeps the
  // highlight on the edge and so scrolls the list by one.
  slot_ = std::clamp(slot_, 0, visible_ - 1);
  draw_item(current_, slot_, true);
  int s = slot_ + 1;
  for (int i = item_at(current_).next; i >= 0 && s < visible_; i = item_at(i).next) {
    draw_item(i, s++, false);
  }
  s = slot_ - 1;
  for (int i = item_at(current_).previous; i >= 0 && s >= 0; i = item_at(i).previous) {
    draw_item(i, s--, false);
  }
}

int MenuRun::page_item(int at_slot) {
  int ref = current_;
  for (int s = slot_; s > at_slot && neighbour(ref, -1) >= 0; --s) ref = neighbour(ref, -1);
  for (int s = slot_; s < at_slot && neighbour(ref, +1) >= 0; ++s) ref = neighbour(ref, +1);
  return ref;
}

void MenuRun::place_on_page() {
  int k = 0;
  // Counts the items from the current one to the end, up to a full page, so the page is filled
  // where possible: with visible_ 5 and two items left, slot_ becomes 3.
  for (int i = current_; i >= 0 && k < visible_; i = item_at(i).next) ++k;
  slot_ = visible_ - k;
}

// Moves past items that cannot be highlighted; false when the skipping ran off the list (the
// current item has then been brought back from the other end where that is possible).
bool MenuRun::skip(int d) {
  int start = current_;
  while (item_at(current_).skip) {
    int next = neighbour(current_, d);
    if (next < 0) {
      // Stops the recursion: when the walk began at the opposite end, every item was passed and
      // all are skipped, so turning round would never finish.
      bool start_at_far_end = d < 0 ? start == last() : start == first();
      if (!start_at_far_end) {
        current_ = d < 0 ? first() : last();
        slot_ = d < 0 ? 0 : visible_ - 1;
        skip(-d);
      }
      return false;
    }
    current_ = next;
    slot_ += d;
  }
  return true;
}

void MenuRun::go_to_end(int d) {
  int old = current_;
  int old_slot = slot_;
  // The first (or last) item of the page before and after the move tells whether it scrolled; if
  // not, two items are redrawn instead of the page.
  int old_page_end = page_item(d < 0 ? 0 : visible_ - 1);
  current_ = d < 0 ? first() : last();
  slot_ = d < 0 ? 0 : visible_ - 1;
  skip(d);
  int page_end = page_item(d < 0 ? 0 : visible_ - 1);
  if (page_end != old_page_end) {
    draw_page();
  } else {
    draw_item(old, old_slot, false);
    draw_item(current_, slot_, true);
  }
}

void MenuRun::step(int d) {
  int old = current_;
  int old_slot = slot_;
  int next = neighbour(current_, d);
  if (next < 0) {
    go_to_end(-d);  // wrap round
    return;
  }
  current_ = next;
  slot_ += d;
  if (!skip(d)) {
    // skip may have moved both; go_to_end needs the item still drawn as highlighted to restore it.
    current_ = old;
    slot_ = old_slot;
    go_to_end(-d);
    return;
  }
  if (slot_ < 0 || slot_ >= visible_) {
    draw_page();
  } else {
    draw_item(old, old_slot, false);
    draw_item(current_, slot_, true);
  }
}

void MenuRun::page(int d) {
  int edge_slot = d < 0 ? 0 : visible_ - 1;
  int old = current_;
  int edge = page_item(edge_slot);
  // The first press goes to the edge of the page; only from the edge, or when skipping leads back
  // to the same item, does the list move by a page.
  if (edge != current_) {
    current_ = edge;
    slot_ = edge_slot;
    skip(d);
    if (current_ != old) {
      draw_page();
      return;
    }
  }
  for (int moved = 0; moved < visible_ && neighbour(current_, d) >= 0; ++moved) {
    current_ = neighbour(current_, d);
  }
  slot_ = edge_slot;
  skip(d);
  draw_page();
}

// The result of a hot key: 13 or 0 when an item takes it, kNoResult when none does.
int MenuRun::hot_key(int k) {
  const Window& w = menu();
  if (!w.letter_mode) return kNoResult;
  // Codes above 126 are compared as they are; folding is kept to values toupper and tolower can
  // take.
  bool fold = w.ignore_case && k <= 126;
  int upper = fold ? std::toupper(k) : k;
  int lower = fold ? std::tolower(k) : k;
  int ref = current_;
  int s = slot_;
  // Starts after the current item and reaches it last, so repeated presses go round items that
  // share a key.
  for (int walked = 0; walked < count_; ++walked) {
    ref = item_at(ref).next;
    ++s;
    if (ref < 0) {
      ref = first();
      // Keeps s in step with the wrap: with 5 items and the second in slot 1, the first item is
      // reached at s = 5, which becomes 0.
      s -= count_;
    }
    const MenuItem& item = item_at(ref);
    if (item.skip || (item.hot_key != upper && item.hot_key != lower)) continue;
    if (s < 0 || s >= visible_) {
      current_ = ref;
      place_on_page();
      draw_page();
    } else {
      draw_item(current_, slot_, false);
      current_ = ref;
      slot_ = s;
      draw_item(current_, slot_, true);
    }
    // Enter goes back as the pending key, so the item is carried out on the loop's next turn; 0
    // only moves the highlight.
    return item_at(ref).select_now ? key::kEnter : 0;
  }
  return kNoResult;
}

// Carries out one key; true when the menu is to be left with result.
bool MenuRun::dispatch(int k, int& pending, int& result) {
  const bool horizontal = menu().horizontal != 0;
  const int back = horizontal ? key::kLeft : key::kUp;
  const int back_ctrl = horizontal ? key::kCtrlS : key::kCtrlE;
  const int forward = horizontal ? key::kRight : key::kDown;
  const int forward_ctrl = horizontal ? key::kCtrlD : key::kCtrlX;
  if (k == key::kHome || k == key::kCtrlA) {
    go_to_end(-1);
  } else if (k == key::kEnd) {
    go_to_end(+1);
  } else if (k == key::kPgUp || k == key::kCtrlR) {
    page(-1);
  } else if (k == key::kPgDn || k == key::kCtrlN) {
    page(+1);
  } else if (k == back || k == back_ctrl) {
    step(-1);
  } else if (k == forward || k == forward_ctrl) {
    step(+1);
  } else if (is_direction_key(k)) {
    result = k;
    return menu().leave_on_cross_arrows != 0;
  } else if (k == key::kBackspace) {
  } else if (k == key::kEnter) {
    const MenuItem& item = item_at(current_);
    if (!item.action) {
      result = item.parameter;
      return true;
    }
    int item_window = item.window;
    MenuAction action = item.action;  // the action may add items and move the table
    int r = action(item.parameter);
    if (r < 0) {
      result = r;
      return true;
    }
    window_select(item_window);
    if (!menu().redraw_request) draw_item(current_, slot_, true);
    pending = r;
  } else {
    const Window& w = menu();
    if (k == w.exit_key2 || k == w.exit_key1) {
      result = k;
      return true;
    }
    if (k < 1 || k > kHighestKey) return false;
    int taken = hot_key(k);
    if (taken != kNoResult) {
      pending = taken;
    } else if (menu().exit_range_low <= k && k <= menu().exit_range_high) {
      result = k;
      return true;
    }
  }
  return false;
}

int MenuRun::run() {
  int remembered = window_select(window_);
  menu().redraw_request = 0;
  work_out_layout();
  if (visible_ <= 0) {
    window_select(remembered);
    return 0;
  }
  window_activate(window_);
  if (menu().start_item < 0) {
    current_ = first();
    slot_ = 0;
    // From the first item this runs off the front at once and turns round, ending on the first
    // item that can be highlighted.
    skip(-1);
  } else {
    current_ = menu().start_item;
    place_on_page();
  }
  draw_page();

  int pending = 0;
  int result = 0;
  for (;;) {
    window_select(item_at(current_).window);
    if (menu().redraw_request) {
      menu().redraw_request = 0;
      draw_page();
    }
    int k = 0;
    if (pending > 0) {
      // A sub-menu left with this menu's exit_key1 does not close this one too, as the key is
      // replaced by 0. exit_key2 gets no such treatment and leaves this menu as well.
      k = pending == menu().exit_key1 ? 0 : pending;
      pending = 0;
      menu_message(item_at(current_).message);
    } else {
      menu_message(item_at(current_).message);
      MenuKeyReader reader = menu_key_reader();  // a copy: the reader may install another
      k = reader ? reader() : read_key();
    }
    window_select(item_at(current_).window);
    if (dispatch(k, pending, result)) break;
  }
  menu_message("");
  window_deactivate(item_at(current_).window);
  window_select(remembered);
  return result;
}

}  // namespace

int menu_run(int window) {
  if (!window_record(window)) return 0;
  return MenuRun(window).run();
}

int menu_open_submenu(int parameter) {
  // parameter is an item reference, which menu_add_item puts there by default. The sub-menu's
  // result goes back to the outer menu's dispatch, where a positive one becomes the pending key.
  const MenuItem* item = menu_item_record(parameter);
  if (!item || !item->submenu) return 0;
  return menu_run(*item->submenu);
}

}  // namespace cb
