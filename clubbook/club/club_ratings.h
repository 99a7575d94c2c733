// The club players' monthly ratings, worked out from the club table: each player's rated games
// grouped by calendar month from the start date on, each month rated by the rating rule from the
// standing at its start. The start rating is the grading list's rating over the games before the
// start date.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clubbook/club/rating_rule.h"

namespace cb {

enum class OpponentScale {
  kGrade,   // GRADE holds the opponent's grade: O = 7.5 x GRADE + 700
  kRating,  // GRADE holds the opponent's rating: O = GRADE
};

inline constexpr const char* kRatingsStart = "20200701";  // the federation's change to ratings

struct RatingsQuery {
  std::int16_t movement = 0;          // the grading list's movement, for the start ratings
  std::string start = kRatingsStart;  // stored date (CCYYMMDD)
  std::optional<std::string> until;   // stored date, inclusive
  OpponentScale scale = OpponentScale::kGrade;
  std::set<int> juniors;  // players rated with k = 40
  int dummy = 1800;       // the P method's dummy opponent
  bool cap = true;        // cap |D| at 400
};

struct RatedMonth {
  std::string month;  // CCYYMM
  MonthRating rating;
};

struct PlayerRatings {
  int player = 0;
  std::string name;  // as the grading list gives it: stored characters (CP437)
  std::optional<long> start_rating;
  std::vector<RatedMonth> months;  // the months with rated games, in order
  RatingStanding latest;           // after the last month
};

// The club games that are not deleted, of players numbered above 0, that could not be rated.
struct LeftOutGames {
  long undated = 0;
  long result = 0;  // RESULT other than 1, 0.5 or 0 (blank included)
  long grade = 0;   // no digit in GRADE
  long total() const { return undated + result + grade; }
};

struct ClubRatings {
  std::vector<PlayerRatings> players;  // by player number: each with a game not deleted
  LeftOutGames left_out;
};

// Walks CHESS2 in CH2 order. Games dated after until are left out; so are dated games before
// the start that are not the start's (they count only towards the start rating).
ClubRatings club_ratings(const RatingsQuery& query);

struct LatestRating {
  int rank = 0;  // competition rank: 1, 2, 2, 4
  int player = 0;
  std::string name;  // stored characters (CP437)
  long rating = 0;
  int games = 0;                          // rated games from the start on
  std::optional<std::string> last_month;  // CCYYMM of the last rated month, none without one
  bool partial = false;
};

// Every player with a rating (a start rating alone counts), best first, equal ratings by player
// number.
std::vector<LatestRating> latest_ratings(const ClubRatings& ratings);
// club_ratings and latest_ratings in one call, for the club's pages.
std::vector<LatestRating> club_latest_ratings(const RatingsQuery& query);

}  // namespace cb
