// The club's grading list: every player numbered above 0 with a game, tallied as the club
// summary tallies a player's games, best first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clubbook/club/game_score.h"

namespace cb {

struct GradesQuery {
  std::int16_t movement = 0;
  // Stored dates (CCYYMMDD), inclusive; when either is given, a game counts only when its date
  // lies inside, so a game with a blank date counts nowhere.
  std::optional<std::string> since;
  std::optional<std::string> until;
  // Players with fewer counted games are listed after the others, as provisional (0: none).
  int min_games = 0;
};

struct PlayerGrade {
  int rank = 0;  // competition rank: 1, 2, 2, 4
  int player = 0;
  std::string name;  // NAME of the player's first counted game, stored characters (CP437)
  GradeTallies tallies;
  std::optional<long> grade;   // as the summary prints it: rounded half to even
  std::optional<long> rating;  // 7.5 x the grade as printed + 700, rounded alike
  bool provisional = false;    // fewer games than the query's min_games
};

// Walks CHESS2 in CH2 order and leaves out deleted games. Ordered by grade (as printed)
// descending, players without a grade last, ties by player number; provisional players after
// all the others, in the same order among themselves, ranked on from the others' last rank.
std::vector<PlayerGrade> club_grades(const GradesQuery& query);

// The whole number a grade (or rating) is printed as: rounded half to even, as the club
// summary prints it.
long printed_grade(double value);

// The federation's 2020 conversion of a grade to the rating scale.
double rating_of_grade(double grade);

}  // namespace cb
