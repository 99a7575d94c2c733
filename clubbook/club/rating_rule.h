// The federation's monthly rating of a player from their own games: the K method for a player
// with a full rating (the change of a month from the expected scores of its games), the P method
// for a new player (a performance over their games so far and one dummy draw) until their tenth
// rated game.
//
// Every figure is kept as a whole number of hundredths (of a rating point, or of a game point),
// so that no sum or comparison depends on binary fractions: an opponent's rating of a whole
// grade (7.5 x GRADE + 700) is a multiple of 0.5, the tables have two places, and each rounding
// the rule names is an integer division.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace cb {

using Hundredths = std::int64_t;

constexpr int kMaxDifference = 400;   // the K method caps |O - R| at this
constexpr int kFullRatingGames = 10;  // the P method lasts until this many rated games

struct RatedGame {
  Hundredths opponent = 0;  // O, the opponent's rating, in hundredths of a point
  int score_halves = 0;     // 2 for a win, 1 for a draw, 0 for a loss
};

struct RatingRule {
  int k = 20;                  // 40 for a junior
  bool cap = true;             // cap |D| at 400
  Hundredths dummy = 180'000;  // the P method's dummy opponent, in hundredths of a point
};

// Where a player stands between months.
struct RatingStanding {
  std::optional<long> rating;  // none before a new player's first month
  bool partial = false;        // a P method performance over fewer than 10 rated games
  int rated_games = 0;         // rated games from the start on
  // The P method's totals over every rated game so far.
  Hundredths opponents_total = 0;
  int score_halves_total = 0;
};

enum class RatingMethod { kK, kP };

struct MonthRating {
  RatingMethod method = RatingMethod::kK;
  std::optional<long> rating_start;    // K only
  int games = 0;                       // the month's rated games
  int score_halves = 0;                // the month's score, in halves
  std::optional<Hundredths> expected;  // K only: the sum of We, in hundredths of a game point
  std::optional<long> change;          // K only
  long rating_end = 0;
  bool partial = false;
  RatingStanding after;  // the standing at the next month's start
};

// One month of a player's games (in any order) rated from the standing at the month's start:
// the K method for a full rating, else the P method.
MonthRating rate_month(const RatingStanding& before, std::span<const RatedGame> games,
                       const RatingRule& rule);

// Table 8.1(b): the higher-rated player's expected score H, in hundredths, for |D| of the
// whole number of points given (negative counts as its size).
int higher_expected(long whole_difference);
// A game's expected score We, in hundredths, for a player rated own against opponent.
int expected_score(Hundredths own, Hundredths opponent, bool cap);
// Table 8.1(a): the rating difference dp of a percentage score p given in hundredths (0-100).
int performance_difference(int p_hundredths);

// numerator / denominator (denominator above 0), rounded half away from zero.
long long divide_half_away(long long numerator, long long denominator);

}  // namespace cb
