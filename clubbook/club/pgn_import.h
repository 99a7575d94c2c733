// A player's games from a PGN file as personal game records: a game goes in when the name is
// found (in any letter case) in exactly one of its White and Black tags and its result is a
// win, a loss or a draw; the others are left out, each with the reason.
#pragma once

#include <string>
#include <vector>

#include "clubbook/formats/pgn_reader.h"
#include "clubbook/store/store.h"

namespace cb {

struct LeftOutGame {
  long line = 0;
  std::string players;  // "White - Black" as the tags have them
  std::string reason;
};

struct PersonalGames {
  std::vector<std::string> records;  // record images of the personal games table
  std::vector<LeftOutGame> left_out;
  std::string problem;  // why the games cannot go in at all ("" when they can)
};

// The games as records, numbered on from last_game_no in file order.
PersonalGames personal_games(const std::vector<PgnGame>& games, const std::string& player,
                             const std::vector<FieldDescriptor>& fields, long last_game_no);

// The federation's conversion of a rating to a grade, rounded half away from zero.
long grade_of_elo(long elo);

}  // namespace cb
