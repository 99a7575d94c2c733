#include "clubbook/app/start_up.h"

#include <string>

#include "clubbook/app/main_menu.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/club/import_undo.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kWindowSlots = 5;

// Imports that a kill or a power cut stopped, undone before the tables open, each table's in
// a message box until a key is pressed.
void tell_undone_imports() {
  for (const UndoneImport& u : undo_unfinished_imports()) {
    std::string back = u.table + " is back at its " + std::to_string(u.records) + " records";
    std::string indexes;
    for (const std::string& index : u.rebuilt) indexes += (indexes.empty() ? "" : ", ") + index;
    if (!indexes.empty()) indexes += " rebuilt";
    if (!u.indexes_sound) indexes = "Its indexes need Reindex Database";
    if (!u.undone) back = u.table + " cannot be written: tried again at the next start";
    popup_message("An import that did not finish was undone",
                  {back.c_str(), indexes.empty() ? nullptr : indexes.c_str()});
  }
}

}  // namespace

void start_up() {
  club_session_start();
  windows_init(kWindowSlots, 0, 0);  // it installs the error window as the error reporter
  // A signal that ends the program still writes the tables' headers and releases the locks.
  platform_set_terminate_handler([](int) { close_all(); });
  window_clear(-1);
  tell_undone_imports();
  chess_tables_open();
}

void clubbook_main() {
  start_up();
  main_menu();
}

}  // namespace cb
