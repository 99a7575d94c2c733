#include "clubbook/core/start_up.h"

#include "clubbook/core/chess_tables.h"
#include "clubbook/core/main_menu.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kTableSlots = 3;
constexpr int kIndexSlots = 4;
constexpr int kIndexBlocks = 50;
constexpr int kExpressionWorkArea = 1000;
constexpr long kMemoryReserve = 200000;
constexpr int kWindowSlots = 5;

}  // namespace

void start_up() {
  store_init(kTableSlots, kIndexSlots, kIndexBlocks, kExpressionWorkArea, kMemoryReserve);
  windows_init(kWindowSlots, 0, 0);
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
