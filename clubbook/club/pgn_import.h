// A player's games from a PGN file as personal game records. A game goes in when the name is
// found in exactly one of its White and Black tags and its result is a win, a loss or a draw;
// the others are left out, each with the reason. A name is found in a tag when every word of it
// is a word of the tag, in any letter case and order, commas and dots aside, a word of one
// letter matching any word it begins ("A. Merriman" is found in "Merriman, Alex"); or when its
// words written together are a word of the tag ("Alex Merriman" in "AlexMerriman").
#pragma once

#include <string>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/club/import_rows.h"
#include "clubbook/formats/pgn_reader.h"
#include "clubbook/store/store.h"

namespace cb {

struct PersonalGames {
  std::vector<ReadRecord> records;  // record images of the personal games table
  std::vector<LeftOutGame> left_out;
  std::vector<RowProblem> problems;  // a tag that no field can hold, on the game's line
};

// The games as records, numbered on from last_game_no in file order. A game whose opponent has
// no usable Elo has a blank GRADE, and says why.
PersonalGames personal_games(const std::vector<PgnGame>& games, const std::string& player,
                             const std::vector<FieldDescriptor>& fields, long last_game_no,
                             FoldedLetters* folded = nullptr);

// Whether the player's name is found in a White or Black tag (the rule above).
bool tag_names_player(const std::string& tag, const std::string& player);

// The federation's conversion of a rating to a grade, rounded half away from zero.
long grade_of_elo(long elo);

}  // namespace cb
