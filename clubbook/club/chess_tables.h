// The program's references to its three tables, four index files and every field it reads,
// taken once at start-up and kept until the program ends.
#pragma once

#include "clubbook/store/store.h"

namespace cb {

// CHESS1: the options; the record whose OPTION is 1 holds the settings.
struct OptionsFields {
  FieldRef option;
  FieldRef from_no;
  FieldRef to_no;
  FieldRef page;
  FieldRef pause;
  FieldRef reptype;
  FieldRef yourn;
  FieldRef movement;
};

// The game fields that the club games (CHESS2) and the personal games (CHESS3) share.
struct GameFields {
  FieldRef game_no;
  FieldRef date;
  FieldRef event;
  FieldRef white;
  FieldRef black;
  FieldRef grade;
  FieldRef result;
  FieldRef moves;
  FieldRef notes;
};

// CHESS2: one record per game of a numbered club player.
struct ClubFields : GameFields {
  FieldRef player;
  FieldRef name;
};

// One of the program's index files and the key expression it must have.
struct ChessIndexFile {
  const char* name;  // without extension
  const char* key;
};

inline constexpr ChessIndexFile kOptionsIndex = {"CH1", "OPTION"};     // CHESS1
inline constexpr ChessIndexFile kClubPlayerIndex = {"CH2", "PLAYER"};  // CHESS2
inline constexpr ChessIndexFile kClubGameIndex = {"CH3", "GAME_NO"};   // CHESS2
inline constexpr ChessIndexFile kPersonalIndex = {"CH4", "GAME_NO"};   // CHESS3

struct ChessTables {
  int chess1 = -1;  // options
  int chess2 = -1;  // club games
  int chess3 = -1;  // personal games
  int ch1 = -1;     // CHESS1 by OPTION
  int ch2 = -1;     // CHESS2 by PLAYER
  int ch3 = -1;     // CHESS2 by GAME_NO
  int ch4 = -1;     // CHESS3 by GAME_NO
  OptionsFields options;
  ClubFields club;
  GameFields personal;
};

// The references of this run (all -1 before chess_tables_open).
ChessTables& chess_tables();

// Opens CHESS1 with CH1, CHESS2 with CH2 and CH3, CHESS3 with CH4, taking each table's field
// references after its opens. A missing or damaged file does not stop it: the store has shown
// its error, and the references it could not take stay invalid. An index file with another key
// than its own is shown as damaged and kept open with its own key, so that Reindex rebuilds it
// with that key. The index files of a table that could not be opened are left closed, and its
// field names, still looked up (the store shows each one it cannot find), give no reference
// even when the table left selected has a field of that name.
void chess_tables_open();

// A games table whose opening failed at start-up, opened again: when its file is there now,
// the table with every one of its index files (an index left closed would miss the edits) and
// its field references, as start-up takes them; else only the store's error. The table
// reference or -1.
int chess_tables_reopen_club_games();
int chess_tables_reopen_personal_games();

// Selects the options table and its index again (opening them when they were not open). When
// the table cannot be opened (another program holds it), the store has said why and its index
// is not opened against the table left selected. The table reference or -1.
int chess_tables_select_options();

// The index files of one of the three tables (the selected one, by its reference), opened where
// they are not open (a file put back since start-up; one still missing is reported), their
// references taken again; the table's order stays. false when one of them is not open.
bool chess_tables_open_indexes(int table);

}  // namespace cb
