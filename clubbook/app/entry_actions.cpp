#include "clubbook/app/entry_actions.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/app/entry_screens.h"
#include "clubbook/app/main_menu.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

struct GamesTable {
  int ChessTables::*table;  // the reference taken at start-up, -1 when the opening failed
  int ChessTables::*index;
  int (*reopen)();
};

void browse_games(GamesTable games) {
  take_off_current_window();
  ChessTables& t = chess_tables();
  // Missing at start-up: opening it again lets the store say why, or opens the file that has
  // been put back since.
  if (t.*games.table < 0) games.reopen();
  if (t.*games.table >= 0) {
    table_select(t.*games.table);
    index_select(t.*games.index);
    browse_records(default_browse_layout, default_edit_layout);
  }
  take_off_current_window();
}

}  // namespace

int options_browse() {
  take_off_current_window();
  chess_tables_select_options();
  // The options screens stand on the field references taken at start-up; without them (the
  // table could not be opened then) there is no screen to show, and the store has said why.
  if (chess_tables().options.option.valid()) {
    browse_records(options_browse_layout, options_edit_layout);
  }
  take_off_current_window();
  return 0;
}

int club_games_browse() {
  browse_games({&ChessTables::chess2, &ChessTables::ch3, chess_tables_reopen_club_games});
  return 0;
}

int personal_games_browse() {
  browse_games({&ChessTables::chess3, &ChessTables::ch4, chess_tables_reopen_personal_games});
  return 0;
}

}  // namespace cb
