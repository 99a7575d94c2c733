// Menus: a window with a list of items. The caller defines a window, adds items (text, hot
// key, message, action, parameter, sub-menu), lays the menu out (n4calc for a framed vertical
// menu, n4pulldown for a one-row bar with pull-downs hung under it) and runs it with
// menu_run. While a menu runs, the message of its highlighted item stands on the menu message
// line.
//
// The operations that name no item act on the item added last to the current window's menu
// and do nothing when that menu has no item.
#pragma once

#include <functional>

namespace cb {

// An action gets the item's parameter. Its result: negative leaves the menu (and every menu
// around it) with that value, 0 stays, positive is handled as the next key.
using MenuAction = std::function<int(int parameter)>;
using MenuKeyReader = std::function<int()>;

struct MenuItem {
  int next = -1;
  int previous = -1;
  int row = -1;  // inside the window's interior; -1 = computed
  int col = -1;
  int window = -1;                // the menu window the item belongs to
  const char* text = nullptr;     // the caller's text; it must outlive the item
  int skip = 0;                   // non-zero: the item cannot be highlighted
  int hot_key = 0;                // key code that moves the highlight here
  int select_now = 1;             // choosing by hot key also carries the item out
  int hot_position = 0;           // character shown in high intensity; -1 = none
  const char* message = nullptr;  // shown on the menu message line while highlighted
  int attribute = 0;              // of the text when not highlighted
  MenuAction action;
  std::function<int()> key_function;  // reserved, never set
  int parameter = 0;                  // passed to the action; returned for an item without action
  int* submenu = nullptr;             // the variable holding the sub-menu's window reference
  int tag = 0;
};

int menu_add_item(const char* text);
void menu_item_keys(int hot_key, int select_now, int hot_position);
void menu_item_message(const char* text);
void menu_item_action(MenuAction action);
void menu_item_param(int value);
void menu_item_submenu(int* window_variable);
void menu_item_tag(int value);
int menu_item_get_tag(int item);
int menu_item_skip(int item, int flag);  // returns the previous flag; -1 for a negative item
void menu_set_start(int item);
void menu_request_redraw(int window);
void menu_set_key_reader(MenuKeyReader reader);  // null: read_key
void menu_set_exit_defaults(int key1, int key2, int range_low, int range_high);
void menu_horizontal();

void n4calc(int window, int row, int col);
void n4pulldown(int bar);
int menu_run(int window);
// The pull-down opener: runs the menu named by item parameter's sub-menu variable.
int menu_open_submenu(int parameter);
int menu_find_item(const char* text);

// The record of an item in use, null otherwise (valid until the next item is added).
MenuItem* menu_item_record(int item);

}  // namespace cb
