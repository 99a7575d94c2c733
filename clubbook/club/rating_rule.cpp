/*
 * Rates one month of a player's games in whole-number arithmetic. rate_month takes the standing
 * before the month and uses k_month for a full rating, p_month for a missing or partial one; the
 * standing it returns in after is what the next month starts from. Opponents' ratings and expected
 * scores are in hundredths and scores in half points, so nothing is rounded until divide_half_away
 * makes the final figure. The two tables are searched or indexed by position, and their order is
 * checked when the program is built.
 */
#include "clubbook/club/rating_rule.h"

#include <array>
#include <cstdlib>

namespace cb {

namespace {

// One whole point in hundredths, used both for rating points and for game points.
constexpr Hundredths kPoint = 100;

// Table 8.1(b): each row's highest |D| and its H; a row starts one above the row before it.
struct ExpectedRow {
  // In whole rating points, the limit itself included.
  int highest;
  int higher;
};
constexpr std::array<ExpectedRow, 50> kExpectedRows = {{
    {3, 50},   {10, 51},  {17, 52},  {25, 53},  {32, 54},  {39, 55},  {46, 56},  {53, 57},
    {61, 58},  {68, 59},  {76, 60},  {83, 61},  {91, 62},  {98, 63},  {106, 64}, {113, 65},
    {121, 66}, {129, 67}, {137, 68}, {145, 69}, {153, 70}, {162, 71}, {170, 72}, {179, 73},
    {188, 74}, {197, 75}, {206, 76}, {215, 77}, {225, 78}, {235, 79}, {245, 80}, {256, 81},
    {267, 82}, {278, 83}, {290, 84}, {302, 85}, {315, 86}, {328, 87}, {344, 88}, {357, 89},
    {374, 90}, {391, 91}, {411, 92}, {432, 93}, {456, 94}, {484, 95}, {517, 96}, {559, 97},
    {619, 98}, {735, 99},
}};
constexpr int kExpectedBeyondTable = 100;

// Table 8.1(a): dp for p from 0.50 to 1.00; below 0.50, dp(1 - p) = -dp(p).
struct PerformanceRow {
  // In hundredths, while dp is in whole rating points.
  int p;
  int dp;
};
constexpr std::array<PerformanceRow, 51> kPerformanceRows = {{
    {50, 0},   {51, 7},   {52, 14},   {53, 21},  {54, 29},  {55, 36},  {56, 43},  {57, 50},
    {58, 57},  {59, 65},  {60, 72},   {61, 80},  {62, 87},  {63, 95},  {64, 102}, {65, 110},
    {66, 117}, {67, 125}, {68, 133},  {69, 141}, {70, 149}, {71, 158}, {72, 166}, {73, 175},
    {74, 184}, {75, 193}, {76, 202},  {77, 211}, {78, 220}, {79, 230}, {80, 240}, {81, 251},
    {82, 262}, {83, 273}, {84, 284},  {85, 296}, {86, 309}, {87, 322}, {88, 336}, {89, 351},
    {90, 366}, {91, 383}, {92, 401},  {93, 422}, {94, 444}, {95, 470}, {96, 501}, {97, 538},
    {98, 589}, {99, 677}, {100, 800},
}};

// The rows follow each other, one hundredth of H apiece.
constexpr bool rows_in_order() {
  for (std::size_t i = 1; i < kExpectedRows.size(); ++i) {
    if (kExpectedRows[i].highest <= kExpectedRows[i - 1].highest) return false;
    if (kExpectedRows[i].higher != kExpectedRows[i - 1].higher + 1) return false;
  }
  for (std::size_t i = 0; i < kPerformanceRows.size(); ++i) {
    if (kPerformanceRows[i].p != 50 + static_cast<int>(i)) return false;
  }
  return kExpectedRows.front().higher == 50 && kExpectedRows.back().higher == 99;
}
static_assert(rows_in_order());

// Needs before.rating to be set; rate_month sees to that.
MonthRating k_month(const RatingStanding& before, std::span<const RatedGame> games,
                    const RatingRule& rule) {
  MonthRating month;
  month.method = RatingMethod::kK;
  long start = *before.rating;
  month.rating_start = start;
  Hundredths expected = 0;
  for (const RatedGame& game : games) {
    // Each game is measured against the rating at the start of the month, so the order of the
    // games makes no difference.
    expected += expected_score(start * kPoint, game.opponent, rule.cap);
    month.score_halves += game.score_halves;
  }
  Hundredths score = month.score_halves * (kPoint / 2);
  // The product is in hundredths and is rounded once for the whole month: with k 20, a score of
  // 250 and 186 expected, 20 * 64 = 1280 gives a change of 13.
  long change = divide_half_away(rule.k * (score - expected), kPoint);
  month.expected = expected;
  month.change = change;
  month.rating_end = start + change;
  // Only the count of games moves on. The running totals of opponents and score serve
  // performance_rating, which this method does not use.
  month.after = before;
  month.after.rated_games += static_cast<int>(games.size());
  return month;
}

// The performance over every rated game so far with one dummy draw: Ra, the mean of the
// opponents' and the dummy's ratings, plus dp of p = (score + 0.5) / (games + 1) taken to two
// places (half up), rounded half away from zero.
long performance_rating(const RatingStanding& totals, const RatingRule& rule) {
  long long games = totals.rated_games + 1;
  // The dummy draw adds one half point here and one game above. With no games at all, p is 50 and
  // dp 0, so the rating is the dummy's own.
  long long halves = totals.score_halves_total + 1;
  int p = static_cast<int>((kPoint * halves + games) / (2 * games));
  long long dp = performance_difference(p);
  // The mean and dp share one division, so rounding happens once. Four games scoring 5 halves make
  // 5 games and 6 halves, p 60 and dp 72; with the opponents and the dummy all at 1500.00 that is
  // (750000 + 36000) / 500 = 1572.
  return divide_half_away(totals.opponents_total + rule.dummy + games * dp * kPoint,
                          games * kPoint);
}

MonthRating p_month(const RatingStanding& before, std::span<const RatedGame> games,
                    const RatingRule& rule) {
  MonthRating month;
  month.method = RatingMethod::kP;
  month.after = before;
  for (const RatedGame& game : games) {
    month.score_halves += game.score_halves;
    month.after.opponents_total += game.opponent;
  }
  month.after.score_halves_total += month.score_halves;
  month.after.rated_games += static_cast<int>(games.size());
  // Reads the totals in after, so the month's games must be added first.
  month.rating_end = performance_rating(month.after, rule);
  month.partial = month.after.rated_games < kFullRatingGames;
  return month;
}

}  // namespace

// Doubling both parts adds the half without fractions: 250 over 100 gives 600 / 200 = 3, and -250
// gives -3. The denominator must be above 0.
long long divide_half_away(long long numerator, long long denominator) {
  long long size = std::llabs(numerator);
  long long whole = (2 * size + denominator) / (2 * denominator);
  return numerator < 0 ? -whole : whole;
}

int higher_expected(long whole_difference) {
  long size = std::labs(whole_difference);
  for (const ExpectedRow& row : kExpectedRows) {
    // The first row that reaches the difference holds it: 3 gives 50, while 4 passes on to the
    // next row and gives 51.
    if (size <= row.highest) return row.higher;
  }
  return kExpectedBeyondTable;
}

int expected_score(Hundredths own, Hundredths opponent, bool cap) {
  Hundredths size = std::llabs(opponent - own);
  if (cap && size > kMaxDifference * kPoint) size = kMaxDifference * kPoint;
  int higher = higher_expected(static_cast<long>(size / kPoint));  // the row of its whole part
  // The lower side gets the rest of the point: 1500.00 against 1600.50 has a whole difference of
  // 100, whose row gives 64, so the lower side expects 36. Equal ratings give 50 to both.
  return own >= opponent ? higher : 100 - higher;
}

// Takes p from 0 to 100; outside that the row index would leave the table. For 40 it reads the row
// of 60 and returns -72.
int performance_difference(int p_hundredths) {
  int above_half = p_hundredths >= 50 ? p_hundredths : 100 - p_hundredths;
  int dp = kPerformanceRows[static_cast<std::size_t>(above_half - 50)].dp;
  return p_hundredths >= 50 ? dp : -dp;
}

MonthRating rate_month(const RatingStanding& before, std::span<const RatedGame> games,
                       const RatingRule& rule) {
  // A partial rating is worked out again from all the totals so far, not moved on by a change.
  bool full = before.rating && !before.partial;
  MonthRating month = full ? k_month(before, games, rule) : p_month(before, games, rule);
  month.games = static_cast<int>(games.size());
  month.after.rating = month.rating_end;
  month.after.partial = month.partial;
  return month;
}

}  // namespace cb
