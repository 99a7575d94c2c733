#include "clubbook/app/start_up.h"

#include "clubbook/app/main_menu.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kWindowSlots = 5;

}  // namespace

void start_up() {
  club_session_start();
  windows_init(kWindowSlots, 0, 0);  // it installs the error window as the error reporter
  // A signal that ends the program still writes the tables' headers and releases the locks.
  platform_set_terminate_handler([](int) { close_all(); });
  window_clear(-1);
  chess_tables_open();
}

void clubbook_main() {
  start_up();
  main_menu();
}

}  // namespace cb
