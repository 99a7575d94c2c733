// The browse key reader: it gives every menu of the browse its keys and carries out the
// command keys, plain or with Alt, before the menus see them.
#include "clubbook/platform/keys.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// The pending key that asks for a redisplay after the order has changed.
constexpr int kOrderChanged = -2;

// The command letter of a key: a capital, or the letter of an Alt-letter; 0 for neither.
char command_letter(int key) {
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (key == key::alt(letter)) return letter;
  }
  return 0;
}

// Carries out a command letter; false when the letter is no command.
bool run_command(char letter) {
  BrowseState& b = browse_state();
  switch (letter) {
    case 'A':
      browse_add(AddKind::kBlank);
      return true;
    case 'B':
      browse_bottom(0);
      return true;
    case 'C':
      browse_add(AddKind::kCopy);
      return true;
    case 'D':
      browse_delete(0);
      return true;
    case 'E':
      if (!b.edit_screen) browse_switch(0);
      return true;
    case 'F':
      browse_find(0);
      return true;
    case 'H':
      browse_help(0);
      return true;
    case 'M':
      browse_modify(0);
      return true;
    case 'R':
      browse_record_box(0);
      return true;
    case 'S':
      if (b.index_menu >= 0) menu_run(b.index_menu);
      return true;
    case 'T':
      browse_top(0);
      return true;
    case 'U':
      browse_undelete(0);
      return true;
    case 'Z':
      if (b.edit_screen) browse_switch(0);
      return true;
    default:
      return false;
  }
}

}  // namespace

int browse_read_key() {
  BrowseState& b = browse_state();
  if (b.leave_index_menu) {
    b.leave_index_menu = false;
    return key::kEsc;
  }
  int key = b.pending_key;
  if (key != 0) {
    b.pending_key = 0;
  } else {
    key = read_key();
  }
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  bool in_bar = window_current() == b.bar;
  if (!in_bar && key >= 'A' && key <= 'Z') return key;
  switch (key) {
    case key::kPgUp:
      browse_page(-1);
      return 0;
    case key::kPgDn:
      browse_page(+1);
      return 0;
    case key::kUp:
      if (in_bar) browse_step(-1);
      return key;
    case key::kDown:
      if (in_bar) browse_step(+1);
      return key;
    case kOrderChanged:
      browse_after_order_change();
      return 0;
    default:
      break;
  }
  char letter = command_letter(key);
  if (letter == 'X') return key::kCtrlC;
  if (letter && run_command(letter)) return 0;
  return key;
}

}  // namespace cb
