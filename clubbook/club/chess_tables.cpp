#include "clubbook/club/chess_tables.h"

namespace cb {

namespace {

// A table's field, looked up in the selected table. After a failed table_open that is another
// table (or none): the store has shown its error when the name is not there, and a field of
// the same name in the other table is no reference of this one.
FieldRef own_field(int table, const char* name) {
  FieldRef ref = field_ref(name);
  return table >= 0 && ref.table == table ? ref : FieldRef{};
}

// A table's index file, opened only when the table is open: otherwise the index would be
// attached to the table left selected and rebuilt from its records.
int own_index(int table, const ChessIndexFile& index) {
  return table >= 0 ? index_open_with_key(index.name, index.key) : -1;
}

void take_game_fields(int table, GameFields& fields) {
  fields.game_no = own_field(table, "GAME_NO");
  fields.date = own_field(table, "DATE");
  fields.event = own_field(table, "EVENT");
  fields.white = own_field(table, "WHITE");
  fields.black = own_field(table, "BLACK");
  fields.grade = own_field(table, "GRADE");
  fields.result = own_field(table, "RESULT");
  fields.moves = own_field(table, "MOVES");
  fields.notes = own_field(table, "NOTES");
}

void open_options(ChessTables& t) {
  t.chess1 = table_open("CHESS1");
  t.ch1 = own_index(t.chess1, kOptionsIndex);
  OptionsFields& f = t.options;
  f.option = own_field(t.chess1, "OPTION");
  f.from_no = own_field(t.chess1, "FROM_NO");
  f.to_no = own_field(t.chess1, "TO_NO");
  f.page = own_field(t.chess1, "PAGE");
  f.pause = own_field(t.chess1, "PAUSE");
  f.reptype = own_field(t.chess1, "REPTYPE");
  f.yourn = own_field(t.chess1, "YOURN");
  f.movement = own_field(t.chess1, "MOVEMENT");
}

// Everything of CHESS2 after its table_open.
void take_club_games_references(ChessTables& t) {
  t.ch2 = own_index(t.chess2, kClubPlayerIndex);
  t.ch3 = own_index(t.chess2, kClubGameIndex);
  t.club.player = own_field(t.chess2, "PLAYER");
  t.club.name = own_field(t.chess2, "NAME");
  take_game_fields(t.chess2, t.club);
}

void take_personal_games_references(ChessTables& t) {
  t.ch4 = own_index(t.chess3, kPersonalIndex);
  take_game_fields(t.chess3, t.personal);
}

void open_club_games(ChessTables& t) {
  t.chess2 = table_open("CHESS2");
  take_club_games_references(t);
}

void open_personal_games(ChessTables& t) {
  t.chess3 = table_open("CHESS3");
  take_personal_games_references(t);
}

}  // namespace

ChessTables& chess_tables() {
  static ChessTables tables;
  return tables;
}

void chess_tables_open() {
  ChessTables& t = chess_tables();
  t = ChessTables{};
  open_options(t);
  open_club_games(t);
  open_personal_games(t);
}

int chess_tables_reopen_club_games() {
  ChessTables& t = chess_tables();
  t.chess2 = table_open("CHESS2");
  if (t.chess2 >= 0) take_club_games_references(t);
  return t.chess2;
}

int chess_tables_reopen_personal_games() {
  ChessTables& t = chess_tables();
  t.chess3 = table_open("CHESS3");
  if (t.chess3 >= 0) take_personal_games_references(t);
  return t.chess3;
}

int chess_tables_select_options() {
  int table = table_open("CHESS1");
  own_index(table, kOptionsIndex);
  return table;
}

bool chess_tables_open_indexes(int table) {
  struct OwnIndex {
    int ChessTables::*table;
    const ChessIndexFile* file;
    int ChessTables::*index;
  };
  static constexpr OwnIndex kOwnIndexes[] = {
      {&ChessTables::chess1, &kOptionsIndex, &ChessTables::ch1},
      {&ChessTables::chess2, &kClubPlayerIndex, &ChessTables::ch2},
      {&ChessTables::chess2, &kClubGameIndex, &ChessTables::ch3},
      {&ChessTables::chess3, &kPersonalIndex, &ChessTables::ch4}};
  ChessTables& t = chess_tables();
  if (table < 0) return false;
  int order = index_select(-1);  // an index opened now would become the table's order
  bool all = true;
  for (const OwnIndex& own : kOwnIndexes) {
    if (t.*own.table != table) continue;
    t.*own.index = own_index(table, *own.file);
    all = all && t.*own.index >= 0;
  }
  index_select(order);
  return all;
}

}  // namespace cb
