// The monthly rating rule on its own: the worked cases of the K and P methods, the edges of the
// two tables, the roundings, and the hand-over from the P method to the K method at the tenth
// rated game.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "clubbook/club/rating_rule.h"

namespace cb::test {
namespace {

constexpr Hundredths kPoint = 100;

RatedGame game(double opponent, double score) {
  return {static_cast<Hundredths>(opponent * kPoint), static_cast<int>(score * 2)};
}

RatingStanding rated(long rating) {
  RatingStanding standing;
  standing.rating = rating;
  return standing;
}

RatingRule rule(int k, bool cap = true) {
  RatingRule r;
  r.k = k;
  r.cap = cap;
  return r;
}

struct KCase {
  const char* what;
  long start;
  std::vector<RatedGame> games;
  RatingRule rule;
  Hundredths expected;  // the sum of We
  long change;
};

TEST(RatingRuleTest, KMethodMonthsOfTheWorkedCases) {
  const KCase cases[] = {
      {"one win against an equal", 1600, {game(1600, 1)}, rule(20), 50, 10},
      // We .36 + .57 + .70 = 1.63; 20 x (1.5 - 1.63) = -2.6.
      {"three games", 1600, {game(1700, 1), game(1550, 0.5), game(1450, 0)}, rule(20), 163, -3},
      // |D| 450 capped to 400: H .92, We .08; 40 x .92 = 36.8.
      {"junior's win, capped", 1200, {game(1650, 1)}, rule(40), 8, 37},
      // |D| 450: H .94, We .06; 40 x .94 = 37.6.
      {"junior's win, not capped", 1200, {game(1650, 1)}, rule(40, false), 6, 38},
      // We .92; 20 x -.92 = -18.4.
      {"a loss to a weaker player", 2000, {game(1500, 0)}, rule(20), 92, -18},
      // |D| 3.5 takes the row of 3: .50 for both, 20 x (.5 + .5 - 1) = 0.
      {"non-whole differences", 1600, {game(1603.5, 1), game(1596.5, 0)}, rule(20), 100, 0},
      {"no games", 1700, {}, rule(20), 0, 0},
  };
  for (const KCase& c : cases) {
    MonthRating month = rate_month(rated(c.start), c.games, c.rule);
    EXPECT_EQ(month.method, RatingMethod::kK) << c.what;
    EXPECT_EQ(month.rating_start, c.start) << c.what;
    EXPECT_EQ(month.expected, c.expected) << c.what;
    EXPECT_EQ(month.change, c.change) << c.what;
    EXPECT_EQ(month.rating_end, c.start + c.change) << c.what;
    EXPECT_FALSE(month.partial) << c.what;
    EXPECT_EQ(month.after.rating, c.start + c.change) << c.what;
    EXPECT_EQ(month.after.rated_games, static_cast<int>(c.games.size())) << c.what;
  }
}

struct ExpectedCase {
  double own, opponent;
  bool cap;
  int expected;  // We in hundredths
};

// The rows' edges: 3/4, 391/392, 400 and 412 capped and not, 735/736; for the higher-rated
// player H and for the lower 1 - H.
TEST(RatingRuleTest, ExpectedScoresAtTheEdgesOfTheTable) {
  const ExpectedCase cases[] = {
      {1600, 1600, true, 50},  {1603, 1600, true, 50},   {1600, 1603, true, 50},
      {1604, 1600, true, 51},  {1600, 1604, true, 49},   {1600, 1603.5, true, 50},
      {1991, 1600, true, 91},  {1600, 1991, true, 9},    {1992, 1600, true, 92},
      {1600, 1992, true, 8},   {2000, 1600, true, 92},   {2000, 1600, false, 92},
      {2012, 1600, true, 92},  {2012, 1600, false, 93},  {1600, 2012, false, 7},
      {2335, 1600, false, 99}, {2336, 1600, false, 100}, {1600, 2336, false, 0},
      {2336, 1600, true, 92},  {1600, 2336, true, 8},    {1000, 2500, false, 0},
  };
  for (const ExpectedCase& c : cases) {
    EXPECT_EQ(expected_score(static_cast<Hundredths>(c.own * kPoint),
                             static_cast<Hundredths>(c.opponent * kPoint), c.cap),
              c.expected)
        << c.own << " against " << c.opponent << (c.cap ? " capped" : " not capped");
  }
  EXPECT_EQ(higher_expected(0), 50);
  EXPECT_EQ(higher_expected(-4), 51);
  EXPECT_EQ(higher_expected(735), 99);
  EXPECT_EQ(higher_expected(736), 100);
  EXPECT_EQ(higher_expected(5000), 100);
}

TEST(RatingRuleTest, PerformanceDifferencesBothSidesOfAHalf) {
  const std::pair<int, int> cases[] = {{100, 800}, {99, 677}, {58, 57},   {51, 7},   {50, 0},
                                       {49, -7},   {42, -57}, {13, -322}, {1, -677}, {0, -800}};
  for (auto [p, dp] : cases) EXPECT_EQ(performance_difference(p), dp) << p;
}

TEST(RatingRuleTest, DivisionRoundsHalfAwayFromZero) {
  const std::vector<std::pair<long long, long long>> cases = {
      {250, 3}, {-250, -3}, {249, 2}, {-249, -2}, {251, 3}, {-251, -3}, {50, 1}, {0, 0}};
  for (auto [hundredths, whole] : cases) {
    EXPECT_EQ(divide_half_away(hundredths, 100), whole) << hundredths;
  }
  EXPECT_EQ(divide_half_away(3, 2), 2);
  EXPECT_EQ(divide_half_away(-3, 2), -2);
}

struct PCase {
  const char* what;
  std::vector<RatedGame> games;
  long rating;
  bool partial;
};

TEST(RatingRuleTest, PMethodFirstMonths) {
  const PCase cases[] = {
      // Ra (1500 + 1600 + 1700 + 1400 + 1550 + 1800) / 6 = 9550 / 6; p 3.5 / 6 = .583 -> .58,
      // dp 57: 1648.67 -> 1649.
      {"the worked case",
       {game(1500, 1), game(1600, 1), game(1700, 0.5), game(1400, 0.5), game(1550, 0)},
       1649,
       true},
      // Ra (1699 + 1800) / 2 = 1749.5; p 1.5 / 2 = .75, dp 193: 1942.5 -> 1943 (half away).
      {"a half in the rating", {game(1699, 1)}, 1943, true},
      // 7 games scoring 0.5: p 1 / 8 = .125 -> .13 (half up), dp -322; Ra (7 x 1500 + 1800) / 8
      // = 1537.5: 1215.5 -> 1216.
      {"a half in p",
       {game(1500, 0.5), game(1500, 0), game(1500, 0), game(1500, 0), game(1500, 0), game(1500, 0),
        game(1500, 0)},
       1216,
       true},
  };
  for (const PCase& c : cases) {
    MonthRating month = rate_month(RatingStanding{}, c.games, rule(20));
    EXPECT_EQ(month.method, RatingMethod::kP) << c.what;
    EXPECT_EQ(month.rating_start, std::nullopt) << c.what;
    EXPECT_EQ(month.expected, std::nullopt) << c.what;
    EXPECT_EQ(month.change, std::nullopt) << c.what;
    EXPECT_EQ(month.rating_end, c.rating) << c.what;
    EXPECT_EQ(month.partial, c.partial) << c.what;
    EXPECT_EQ(month.games, static_cast<int>(c.games.size())) << c.what;
  }
}

TEST(RatingRuleTest, TheDummyOpponentsRatingEntersTheMean) {
  RatingRule low = rule(20);
  low.dummy = 1200 * kPoint;
  std::vector<RatedGame> games = {game(1600, 0.5)};
  // Ra (1600 + 1200) / 2 = 1400, p .5: 1400.
  EXPECT_EQ(rate_month(RatingStanding{}, games, low).rating_end, 1400);
  // Ra (1600 + 1800) / 2 = 1700.
  EXPECT_EQ(rate_month(RatingStanding{}, games, rule(20)).rating_end, 1700);
}

// Four games a month: after the first month 4 rated games, the second 8, the third 12: the
// third month (holding the tenth game) ends with the performance over all 12 games, no longer
// partial, and the fourth is a K month from there.
TEST(RatingRuleTest, PMethodHandsOverToTheKMethodAfterTheMonthOfTheTenthGame) {
  std::vector<RatedGame> month = {game(1600, 1), game(1600, 0.5), game(1600, 0.5), game(1600, 0)};
  RatingStanding standing;
  // Each P month: p (2n + 0.5) / (4n + 1) with Ra (4n x 1600 + 1800) / (4n + 1).
  // n 1: p 2.5 / 5 = .50, Ra 8200 / 5 = 1640. n 2: p 4.5 / 9 = .50, Ra 14600 / 9 = 1622.2 -> 1622.
  // n 3: p 6.5 / 13 = .50, Ra 21000 / 13 = 1615.38 -> 1615.
  const long p_ratings[] = {1640, 1622, 1615};
  const bool partial[] = {true, true, false};
  for (int n = 0; n < 3; ++n) {
    MonthRating rated_month = rate_month(standing, month, rule(20));
    EXPECT_EQ(rated_month.method, RatingMethod::kP) << n;
    EXPECT_EQ(rated_month.rating_end, p_ratings[n]) << n;
    EXPECT_EQ(rated_month.partial, partial[n]) << n;
    standing = rated_month.after;
  }
  EXPECT_EQ(standing.rated_games, 12);
  // K from 1615 against four 1600s: We .52 each, 2.08; 20 x (2 - 2.08) = -1.6 -> -2.
  MonthRating k = rate_month(standing, month, rule(20));
  EXPECT_EQ(k.method, RatingMethod::kK);
  EXPECT_EQ(k.rating_start, 1615);
  EXPECT_EQ(k.expected, 208);
  EXPECT_EQ(k.change, -2);
  EXPECT_EQ(k.rating_end, 1613);
  EXPECT_EQ(k.after.rated_games, 16);
}

// Nine games in the first month stay partial; the tenth, alone in the next month, ends it.
TEST(RatingRuleTest, TheTenthGameAloneInItsMonthEndsThePMethod) {
  std::vector<RatedGame> nine(9, game(1500, 1));
  MonthRating first = rate_month(RatingStanding{}, nine, rule(20));
  EXPECT_TRUE(first.partial);
  EXPECT_EQ(first.after.rated_games, 9);
  std::vector<RatedGame> tenth = {game(1500, 0)};
  MonthRating second = rate_month(first.after, tenth, rule(20));
  EXPECT_EQ(second.method, RatingMethod::kP);
  EXPECT_FALSE(second.partial);
  // Ra (10 x 1500 + 1800) / 11 = 1527.27; p 9.5 / 11 = .8636 -> .86, dp 309: 1836.27 -> 1836.
  EXPECT_EQ(second.rating_end, 1836);
  EXPECT_EQ(rate_month(second.after, tenth, rule(20)).method, RatingMethod::kK);
}

}  // namespace
}  // namespace cb::test
