// Laying menus out: the framed vertical menu (n4calc) and the one-row bar with its pull-downs
// hung under the items (n4pulldown).
#include <algorithm>
#include <cstring>

#include "clubbook/platform/error_report.h"
#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kPulldownFrameAttribute = 0x07;
constexpr int kBarItemGap = 3;

int text_length(const MenuItem& item) {
  return item.text ? static_cast<int>(std::strlen(item.text)) : 0;
}

bool opens_submenu(const MenuItem& item) {
  return item.submenu && menu_action_is_submenu_opener(item.action);
}

}  // namespace

bool menu_action_is_submenu_opener(const MenuAction& action) {
  using Plain = int (*)(int);
  // target() gives a pointer only when the action holds a plain int(int) function; a lambda that
  // calls menu_open_submenu is not recognised, and its sub-menu is not laid out.
  const Plain* target = action.target<Plain>();
  return target && *target == &menu_open_submenu;
}

void n4calc(int window, int row, int col) {
  if (!window_on_display_list(window)) {
    report_error(700, {"(n4calc)"});
    return;
  }
  int remembered = window_select(window);
  Window* w = window_record(window);
  // Two less, because width adds 2 again below: a title of 10 characters needs longest = 8.
  int longest = w->title ? static_cast<int>(w->title->size()) - 2 : 0;
  if (!w->frame) window_frame(kSingleFrame, kPulldownFrameAttribute);

  int count = 0;
  for (int i = w->first_menu_item; i >= 0; i = menu_item_record(i)->next) {
    MenuItem& item = *menu_item_record(i);
    ++count;
    longest = std::max(longest, text_length(item));
    item.row = -1;
    item.col = -1;
  }
  const WindowModule& m = window_module();
  int width = longest + 2;
  int height = count;
  // Leaves room for the frame. On 25 rows with row 1 at most 22 items show, and MenuRun pages the
  // rest; on 80 columns a width of 20 at col 70 moves to col 58.
  if (m.rows - 2 - row < height) height = m.rows - 2 - row;
  if (m.columns - 2 < width) width = m.columns - 2;
  if (col + width + 2 > m.columns) col = m.columns - width - 2;
  w->top = row + 1;
  w->left = col + 1;
  w->width = width;
  w->height = height;
  window_measure(*w);

  int index = 0;
  for (int i = w->first_menu_item; i >= 0; i = menu_item_record(i)->next, ++index) {
    const MenuItem& item = *menu_item_record(i);
    // The item stands on screen row + 1 + index, so its sub-menu's frame opens one row lower. The
    // recursion needs menus that never lead back to themselves.
    if (opens_submenu(item)) n4calc(*item.submenu, row + 2 + index, w->left + 1);
  }
  window_keep_background();
  window_select(remembered);
}

void n4pulldown(int bar) {
  if (!window_on_display_list(bar)) {
    report_error(700, {"(n4pulldown)"});
    return;
  }
  int remembered = window_select(bar);
  Window* w = window_record(bar);
  w->top = std::max(w->top, 0);
  w->left = std::max(w->left, 0);

  int col = 1;
  for (int i = w->first_menu_item; i >= 0; i = menu_item_record(i)->next) {
    MenuItem& item = *menu_item_record(i);
    item.row = 0;
    item.col = col;
    if (opens_submenu(item)) {
      n4calc(*item.submenu, w->top + 1, w->left + col);
      // Lets Left and Right leave the pull-down, and the bar then handles them.
      if (Window* pulldown = window_record(*item.submenu)) pulldown->leave_on_cross_arrows = 1;
    }
    col += text_length(item) + kBarItemGap;
  }
  // Leaves one blank column after the last text: "File" at 1 and "Edit" at 8 end with col 15, so
  // the width is 13.
  w->width = col - 2;
  w->height = 1;
  window_measure(*w);
  window_keep_background();
  menu_horizontal();
  window_select(remembered);
}

}  // namespace cb
