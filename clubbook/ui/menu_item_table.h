// The menu-item table and the menu module state that the window table needs: the exit-key
// defaults copied into every new window, and the release of a closed window's items.
#pragma once

#include "clubbook/platform/keys.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/record_table.h"

namespace cb {

struct MenuExitDefaults {
  int key1 = key::kEsc;
  int key2 = key::kCtrlC;
  int range_low = 0;
  int range_high = 0;
};

const MenuExitDefaults& menu_exit_defaults();
// The table, null before the first item or windows_init with a positive item count.
RecordTable<MenuItem>* menu_item_table();
// Creates the table when there is none; false when it cannot be created.
bool menu_table_create(int room, int growth);
void menu_items_release_window(int window);
const MenuKeyReader& menu_key_reader();
// True when the action is menu_open_submenu.
bool menu_action_is_submenu_opener(const MenuAction& action);
// Back to the state before start-up: no table, default exit keys, read_key as key reader.
void menu_module_reset();

}  // namespace cb
