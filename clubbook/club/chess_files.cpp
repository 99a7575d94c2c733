/*
 * Builds the empty tables and indexes from the field lists held here. The club games layout is the
 * personal games layout with two fields put in front, so a change to the personal list changes
 * both tables. Creation runs tables first, then indexes, and ends at the first failure.
 */
#include "clubbook/club/chess_files.h"

#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/store/create.h"

namespace cb {

namespace {

std::vector<NewField> options_layout() {
  return {{"OPTION", 'N', 1, 0}, {"YOURN", 'C', 20, 0},   {"FROM_NO", 'N', 3, 0},
          {"TO_NO", 'N', 3, 0},  {"MOVEMENT", 'N', 4, 0}, {"PAGE", 'N', 2, 0},
          {"PAUSE", 'N', 1, 0},  {"REPTYPE", 'N', 1, 0}};
}

}  // namespace

std::vector<NewField> personal_games_layout() {
  return {{"GAME_NO", 'N', 3, 0}, {"DATE", 'D', 8, 0},   {"EVENT", 'C', 12, 0},
          {"WHITE", 'C', 12, 0},  {"BLACK", 'C', 12, 0}, {"GRADE", 'N', 4, 0},
          {"RESULT", 'N', 3, 1},  {"MOVES", 'N', 2, 0},  {"NOTES", 'C', 10, 0}};
}

std::vector<NewField> club_games_layout() {
  // PLAYER and NAME come first, so each game field lies 18 characters (3 + 15) further into a club
  // record than into a personal one.
  std::vector<NewField> fields = {{"PLAYER", 'N', 3, 0}, {"NAME", 'C', 15, 0}};
  std::vector<NewField> games = personal_games_layout();
  fields.insert(fields.end(), games.begin(), games.end());
  return fields;
}

namespace {

// Every key is numeric: 8-byte keys.
constexpr ChessIndexFile kIndexFiles[] = {kOptionsIndex, kClubPlayerIndex, kClubGameIndex,
                                          kPersonalIndex};

}  // namespace

int create_chess_files(const std::string& directory, FileDate date) {
  const std::string dir = directory.empty() ? "." : directory;
  auto table = [&](const char* name, const std::vector<NewField>& fields) {
    return create_table(dir + "/" + name, fields, date.year, date.month, date.day);
  };
  // Files made before a failure stay in the directory, since nothing here removes them.
  if (table("CHESS1.DBF", options_layout()) < 0) return -1;
  if (table("CHESS2.DBF", club_games_layout()) < 0) return -1;
  if (table("CHESS3.DBF", personal_games_layout()) < 0) return -1;
  for (const ChessIndexFile& index : kIndexFiles) {
    std::string path = dir + "/" + index.name + ".NDX";
    if (create_index(path, index.key, true, 8, false) < 0) return -1;
  }
  return 0;
}

}  // namespace cb
