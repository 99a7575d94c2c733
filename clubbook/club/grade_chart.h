// A club player's grade after each of their games in date order: the grade the club summary
// would print if the games so far were all the player's games, with each game's own score.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clubbook/club/game_score.h"

namespace cb {

struct ChartQuery {
  int player = 0;
  int movement = 0;
  // Stored dates (CCYYMMDD), inclusive.
  std::optional<std::string> since;
  std::optional<std::string> until;
};

struct ChartPoint {
  double date = 0;            // the game's date number
  double score = 0;           // the game's score: the opponent's grade and the movement
  std::optional<long> grade;  // the grade after it, as the summary prints it
  GameOutcome outcome = GameOutcome::kError;
};

struct GradeChart {
  int player = 0;
  std::string name;  // the player's name as stored (CP437), trailing blanks cut
  std::vector<ChartPoint> points;
  std::optional<std::string> since, until;  // the query's period (stored dates)
  int undated = 0;  // the player's games left out for want of a date (deleted ones aside)
  int deleted = 0;  // the player's deleted games, left out
};

// The player's dated games that are not deleted, walked in CH2 order and put in date order
// (games of one day in their index order).
struct ChessTables;
GradeChart grade_chart(const ChessTables& tables, const ChartQuery& query);

}  // namespace cb
