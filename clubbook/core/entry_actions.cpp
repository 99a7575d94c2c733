#include "clubbook/core/entry_actions.h"

#include "clubbook/core/chess_tables.h"
#include "clubbook/core/entry_screens.h"
#include "clubbook/core/main_menu.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

struct GamesTable {
  int table;  // the reference taken at start-up, -1 when the opening failed
  int index;
  const char* table_name;
  const char* index_name;
};

void browse_games(GamesTable games) {
  take_off_current_window();
  if (games.table < 0) {
    // Missing at start-up: opening it again lets the store say why, or finds the file that has
    // been put back since.
    games.table = table_open(games.table_name);
    if (games.table >= 0) games.index = index_open(games.index_name);
  }
  if (games.table >= 0) {
    table_select(games.table);
    index_select(games.index);
    browse_records(default_browse_layout, default_edit_layout);
  }
  take_off_current_window();
}

}  // namespace

int options_browse() {
  take_off_current_window();
  table_open("CHESS1");
  index_open("CH1");
  // The options screens stand on the field references taken at start-up; without them (the
  // table could not be opened then) there is no screen to show, and the store has said why.
  if (chess_tables().options.option.valid()) {
    browse_records(options_browse_layout, options_edit_layout);
  }
  take_off_current_window();
  return 0;
}

int club_games_browse() {
  const ChessTables& t = chess_tables();
  browse_games({t.chess2, t.ch3, "CHESS2", "CH3"});
  return 0;
}

int personal_games_browse() {
  const ChessTables& t = chess_tables();
  browse_games({t.chess3, t.ch4, "CHESS3", "CH4"});
  return 0;
}

}  // namespace cb
