// Running a browse: the starting screen, the index menu, the command bar and its pull-downs,
// and putting everything away when the bar is left.
#include <utility>

#include "clubbook/platform/keys.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// Records are read without locking while a browse runs.
constexpr int kLockModeNone = 2;

// Leaves index_menu at -1 when the table has no index; build_bar and build_pulldowns test that to
// leave out everything to do with finding. Tag -1 marks record number order, the other items carry
// their index's reference.
void build_index_menu() {
  BrowseState& b = browse_state();
  std::vector<int> indexes = table_indexes();
  if (indexes.empty()) return;
  b.index_menu = window_define(-1, -1, -1, -1);
  menu_add_item("Record Number Ordering");
  menu_item_tag(-1);
  menu_item_action(browse_select_index);
  int selected = index_selected();
  for (int index : indexes) {
    // A deque keeps its strings in place as more are added, so the text pointers given to earlier
    // items stay good until run_browse resets the state.
    const std::string& name = b.index_names.emplace_back(index_name(index));
    int item = menu_add_item(name.c_str());
    menu_item_tag(index);
    menu_item_action(browse_select_index);
    if (index == selected) menu_set_start(item);
  }
}

void add_bar_item(const char* text) {
  menu_add_item(text);
  menu_item_keys(0, 0, -1);
}

// Takes the address of the submenu's handle, not its value: the bar is built first, and
// build_pulldowns fills in the handles of its pull-downs afterwards.
void add_opener(const char* text, int* submenu) {
  add_bar_item(text);
  menu_item_action(menu_open_submenu);
  menu_item_submenu(submenu);
}

int add_blank(int /*parameter*/) {
  return browse_add(AddKind::kBlank);
}
int add_copy(int /*parameter*/) {
  return browse_add(AddKind::kCopy);
}

void add_command(const char* text, MenuAction action, int parameter) {
  menu_add_item(text);
  menu_item_action(std::move(action));
  menu_item_param(parameter);
}

void build_bar() {
  BrowseState& b = browse_state();
  // Only the bar is defined between these two calls, with -1 in the place of Esc; the second call
  // puts Esc back for the pull-downs defined later.
  menu_set_exit_defaults(-1, key::kCtrlC, -1, -1);
  b.bar = window_define(-1, -1, -1, -1);
  menu_set_exit_defaults(key::kEsc, key::kCtrlC, -1, -1);
  add_bar_item("Help");
  menu_item_action(browse_help);
  add_opener("Modify", &b.modify_menu);
  add_opener("Add", &b.add_menu);
  add_opener("Position", &b.position_menu);
  if (b.index_menu >= 0) add_opener("Find", &b.find_menu);
  if (b.browse_layout && b.edit_layout) {
    // browse_set_up_screen rewrites this label in place; "Edit  " is padded to the six letters of
    // "Browse" so that both fit the same array.
    add_bar_item(b.switch_label);
    menu_item_action(browse_switch);
  }
  add_bar_item("Exit");
  // Exit has no action of its own, only a negative parameter, in line with the rule that a
  // negative result leaves the browse.
  menu_item_param(-1);
}

void build_pulldowns() {
  BrowseState& b = browse_state();
  b.modify_menu = window_define(-1, -1, -1, -1);
  add_command("Modify Record", browse_modify, 1);
  add_command("Delete Record", browse_delete, 0);
  add_command("Undelete Record", browse_undelete, 0);
  if (b.index_menu >= 0) {
    b.find_menu = window_define(-1, -1, -1, -1);
    add_command("Find", browse_find, 0);
    menu_add_item("Select Record Ordering Index");
    menu_item_action(menu_open_submenu);
    menu_item_submenu(&b.index_menu);
  }
  b.position_menu = window_define(-1, -1, -1, -1);
  add_command("Record", browse_record_box, 0);
  add_command("Top", browse_top, 0);
  add_command("Bottom", browse_bottom, 0);
  b.add_menu = window_define(-1, -1, -1, -1);
  add_command("Add Blank", add_blank, 1);
  add_command("Add Copy", add_copy, 0);
  // Applies to the item added last. Counting from 0, the C of "Add Copy" is at position 4, and
  // browse_read_key takes the same letter as the copy command.
  menu_item_keys('C', 1, 4);
}

void close_if_defined(int window) {
  if (window >= 0) window_close(window);
}

void put_away() {
  BrowseState& b = browse_state();
  window_close(b.data_window);
  window_deactivate(b.bar);
  window_close(b.bar);
  menu_set_key_reader(nullptr);
  close_if_defined(b.index_menu);
  close_if_defined(b.find_menu);
  close_if_defined(b.position_menu);
  close_if_defined(b.add_menu);
  close_if_defined(b.modify_menu);
}

// The order matters: the reset clears the handles and names of an earlier browse, the position
// check settles the current record that the first fill reads, and the index menu must exist before
// the bar and pull-downs ask for it.
int run_browse(BrowseLayout browse_layout, BrowseLayout edit_layout, bool edit_screen) {
  window_clear(-1);
  BrowseState& b = browse_state();
  b = BrowseState{};
  b.browse_layout = std::move(browse_layout);
  b.edit_layout = std::move(edit_layout);
  int previous_lock_mode = lock_mode(kLockModeNone);
  browse_position_check();
  browse_set_up_screen(edit_screen);
  build_index_menu();
  build_bar();
  build_pulldowns();
  n4pulldown(b.bar);
  window_select(b.bar);
  window_keep_image();
  menu_set_key_reader(browse_read_key);
  menu_run(b.bar);
  put_away();
  lock_mode(previous_lock_mode);
  window_clear(-1);
  return 0;
}

}  // namespace

// The starting screen's layout is called during set-up, so here browse_layout must not be null;
// edit_layout may be.
int browse_records(BrowseLayout browse_layout, BrowseLayout edit_layout) {
  return run_browse(std::move(browse_layout), std::move(edit_layout), false);
}

// Here edit_layout is the one that must not be null.
int edit_records(BrowseLayout browse_layout, BrowseLayout edit_layout) {
  return run_browse(std::move(browse_layout), std::move(edit_layout), true);
}

}  // namespace cb
