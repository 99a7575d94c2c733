// The menu-item table and the operations that add items to the current window's menu and set
// their fields.
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// Size of an item record in the table's original 16-bit layout.
constexpr int kMenuItemRecordBytes = 46;
constexpr int kMenuItemRoomOnFirstUse = 20;
constexpr int kMenuItemGrowthOnFirstUse = 20;

struct MenuModule {
  std::unique_ptr<RecordTable<MenuItem>> table;
  MenuExitDefaults exit_defaults;
  MenuKeyReader key_reader;
};

MenuModule& menu_module() {
  static MenuModule module;
  return module;
}

// The last item of the current window's menu, null when it has none.
MenuItem* last_item() {
  const Window* w = window_current_record();
  return w ? menu_item_record(w->last_menu_item) : nullptr;
}

}  // namespace

const MenuExitDefaults& menu_exit_defaults() {
  return menu_module().exit_defaults;
}

RecordTable<MenuItem>* menu_item_table() {
  return menu_module().table.get();
}

bool menu_table_create(int room, int growth) {
  MenuModule& m = menu_module();
  // Room and growth matter only for the call that makes the table; once one exists they are
  // ignored.
  if (!m.table) m.table = RecordTable<MenuItem>::create(room, growth, kMenuItemRecordBytes);
  return m.table != nullptr;
}

void menu_items_release_window(int window) {
  Window* w = window_record(window);
  RecordTable<MenuItem>* table = menu_item_table();
  if (!w || !table) return;
  for (int item = w->first_menu_item; item >= 0;) {
    // The link is read before release, and a record no longer in use ends the walk.
    int next = table->in_use(item) ? (*table)[item].next : -1;
    table->release(item);
    item = next;
  }
  // All three references must go, or a later menu_add_item or menu_run would start from released
  // records.
  w->first_menu_item = -1;
  w->last_menu_item = -1;
  w->start_item = -1;
}

const MenuKeyReader& menu_key_reader() {
  return menu_module().key_reader;
}

void menu_module_reset() {
  menu_module() = MenuModule{};
}

MenuItem* menu_item_record(int item) {
  RecordTable<MenuItem>* table = menu_item_table();
  return table ? table->find(item) : nullptr;
}

int menu_add_item(const char* text) {
  int window = window_current();
  if (!window_record(window)) return -1;
  if (!menu_table_create(kMenuItemRoomOnFirstUse, kMenuItemGrowthOnFirstUse)) return -1;
  int ref = menu_item_table()->take();
  if (ref < 0) return -1;

  Window& w = *window_record(window);
  // The item reference is taken only after take(), because growing the table can move its records.
  MenuItem& item = (*menu_item_table())[ref];
  item.window = window;
  item.text = text ? text : "";
  // The first character is the default hot key. Codes from 0x80 up turn negative here (0xE9
  // becomes -23) and an empty text gives 0; MenuRun passes only keys from 1 up to hot_key, so
  // neither can match.
  item.hot_key = static_cast<signed char>(item.text[0]);
  item.attribute = w.menu_text_attribute;
  // menu_open_submenu finds its item through this default, so an item with that action must keep
  // it.
  item.parameter = ref;
  // Joins the item to the end of the chain; previous must be read before last_menu_item changes.
  item.previous = w.last_menu_item;
  if (w.last_menu_item >= 0) (*menu_item_table())[w.last_menu_item].next = ref;
  if (w.first_menu_item < 0) w.first_menu_item = ref;
  w.last_menu_item = ref;
  return ref;
}

void menu_item_keys(int hot_key, int select_now, int hot_position) {
  if (MenuItem* item = last_item()) {
    item->hot_key = hot_key;
    item->select_now = select_now;
    item->hot_position = hot_position;
  }
}

void menu_item_message(const char* text) {
  if (MenuItem* item = last_item()) item->message = text;
}

void menu_item_action(MenuAction action) {
  if (MenuItem* item = last_item()) item->action = std::move(action);
}

void menu_item_param(int value) {
  if (MenuItem* item = last_item()) item->parameter = value;
}

void menu_item_submenu(int* window_variable) {
  if (MenuItem* item = last_item()) item->submenu = window_variable;
}

void menu_item_tag(int value) {
  if (MenuItem* item = last_item()) item->tag = value;
}

int menu_item_get_tag(int item) {
  const MenuItem* record = menu_item_record(item);
  // 0 for an unknown item too, the same as a tag never set.
  return record ? record->tag : 0;
}

int menu_item_skip(int item, int flag) {
  MenuItem* record = menu_item_record(item);
  if (!record) return -1;
  return std::exchange(record->skip, flag);
}

void menu_set_start(int item) {
  const MenuItem* record = menu_item_record(item);
  if (!record) return;
  // The item's own window gets the start, whether or not it is current, and MenuRun::run begins on
  // this item at its next start.
  if (Window* w = window_record(record->window)) w->start_item = item;
}

void menu_request_redraw(int window) {
  // MenuRun::run clears the flag on entry, so a request takes effect only while that menu is
  // running.
  if (Window* w = window_record(window)) w->redraw_request = 1;
}

void menu_set_key_reader(MenuKeyReader reader) {
  menu_module().key_reader = std::move(reader);
}

void menu_set_exit_defaults(int key1, int key2, int range_low, int range_high) {
  menu_module().exit_defaults = {key1, key2, range_low, range_high};
}

int menu_find_item(const char* text) {
  const Window* w = window_current_record();
  if (!w || !text) return -1;
  // Trailing blanks in text ask for a gap after the word. "Edit" (n = m = 4) matches any item
  // starting with it, "Editor" included. "Edit  " (n = 6, m = 4) matches "Edit", which ends there,
  // and "Edit  file" with its two blanks, but not "Editor".
  std::size_t n = std::strlen(text);
  std::size_t m = n;
  while (m > 0 && text[m - 1] == ' ') --m;
  for (int ref = w->first_menu_item; ref >= 0; ref = (*menu_item_table())[ref].next) {
    const MenuItem& item = (*menu_item_table())[ref];
    if (item.skip || std::strncmp(item.text, text, m) != 0) continue;
    if (std::strlen(item.text) < m) continue;
    const char* rest = item.text + m;
    std::size_t blanks = std::strspn(rest, " ");
    if (rest[blanks] == '\0' || m + blanks >= n) return ref;
  }
  return -1;
}

void menu_horizontal() {
  if (Window* w = window_current_record()) w->horizontal = 1;
}

}  // namespace cb
