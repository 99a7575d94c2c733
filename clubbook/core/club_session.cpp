/*
 * Starts the store and the windows with fixed sizes, in steps that build on each other; the tables
 * are opened last, once the store is running.
 */
#include "clubbook/core/club_session.h"

#include "clubbook/core/chess_tables.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// chess_tables_open fills all three table slots and all four index slots.
constexpr int kTableSlots = 3;
constexpr int kIndexSlots = 4;
constexpr int kIndexBlocks = 50;
constexpr int kExpressionWorkArea = 1000;
constexpr long kMemoryReserve = 200000;
constexpr int kWindowSlots = 5;

}  // namespace

int club_store_start() {
  return store_init(kTableSlots, kIndexSlots, kIndexBlocks, kExpressionWorkArea, kMemoryReserve);
}

void club_session_start() {
  club_store_start();
  windows_init(kWindowSlots, 0, 0);
}

void club_open() {
  club_session_start();
  chess_tables_open();
}

}  // namespace cb
