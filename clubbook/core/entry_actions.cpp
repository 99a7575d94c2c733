#include "clubbook/core/entry_actions.h"

#include "clubbook/core/chess_tables.h"
#include "clubbook/core/entry_screens.h"
#include "clubbook/core/main_menu.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

int browse_games(int table, int index) {
  take_off_current_window();
  table_select(table);
  index_select(index);
  browse_records(default_browse_layout, default_edit_layout);
  take_off_current_window();
  return 0;
}

}  // namespace

int options_browse() {
  take_off_current_window();
  table_open("CHESS1");
  index_open("CH1");
  browse_records(options_browse_layout, options_edit_layout);
  take_off_current_window();
  return 0;
}

int club_games_browse() {
  const ChessTables& t = chess_tables();
  return browse_games(t.chess2, t.ch3);
}

int personal_games_browse() {
  const ChessTables& t = chess_tables();
  return browse_games(t.chess3, t.ch4);
}

}  // namespace cb
