/*
 * Opens the three tables and their four indexes and keeps every reference in one shared static
 * object. chess_tables_open clears that object and then fills it group by group. Within a group
 * the table is opened before any field_ref call, because field_ref gets only a name and relies on
 * the table just opened.
 */
#include "clubbook/core/chess_tables.h"

namespace cb {

namespace {

void take_game_fields(GameFields& fields) {
  fields.game_no = field_ref("GAME_NO");
  fields.date = field_ref("DATE");
  fields.event = field_ref("EVENT");
  fields.white = field_ref("WHITE");
  fields.black = field_ref("BLACK");
  fields.grade = field_ref("GRADE");
  fields.result = field_ref("RESULT");
  fields.moves = field_ref("MOVES");
  fields.notes = field_ref("NOTES");
}

void open_options(ChessTables& t) {
  t.chess1 = table_open("CHESS1");
  t.ch1 = index_open("CH1");
  OptionsFields& f = t.options;
  f.option = field_ref("OPTION");
  f.from_no = field_ref("FROM_NO");
  f.to_no = field_ref("TO_NO");
  f.page = field_ref("PAGE");
  f.pause = field_ref("PAUSE");
  f.reptype = field_ref("REPTYPE");
  f.yourn = field_ref("YOURN");
  f.movement = field_ref("MOVEMENT");
}

void open_club_games(ChessTables& t) {
  t.chess2 = table_open("CHESS2");
  t.ch2 = index_open("CH2");
  t.ch3 = index_open("CH3");
  t.club.player = field_ref("PLAYER");
  t.club.name = field_ref("NAME");
  // CHESS2 has the same nine game fields as CHESS3, so the shared part of t.club is filled by the
  // same function.
  take_game_fields(t.club);
}

void open_personal_games(ChessTables& t) {
  t.chess3 = table_open("CHESS3");
  t.ch4 = index_open("CH4");
  take_game_fields(t.personal);
}

}  // namespace

ChessTables& chess_tables() {
  static ChessTables tables;
  return tables;
}

void chess_tables_open() {
  ChessTables& t = chess_tables();
  // Starts again from the default values, so no reference from an earlier opening outlives this
  // one.
  t = ChessTables{};
  open_options(t);
  open_club_games(t);
  open_personal_games(t);
}

}  // namespace cb
