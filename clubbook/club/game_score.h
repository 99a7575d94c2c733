// The one rule of the linear grade: every game scores the opponent's grade plus the movement
// for a win, minus it for a loss, the grade itself for a draw and for an input error (any
// result other than 1, 0.5 or 0). A grade is the mean of the game scores. The reports, the
// grading list, the chart and the ratings all score through here.
#pragma once

namespace cb {

enum class GameOutcome { kWin, kLoss, kDraw, kError };

struct GameScore {
  GameOutcome outcome = GameOutcome::kError;
  double score = 0;
};

// Exact comparisons with 1, 0 and 0.5; every other value is an input error.
inline GameOutcome game_outcome(double result) {
  if (result == 1) return GameOutcome::kWin;
  if (result == 0) return GameOutcome::kLoss;
  if (result == 0.5) return GameOutcome::kDraw;
  return GameOutcome::kError;
}

inline GameScore score_game(double result, double grade, double movement) {
  GameOutcome outcome = game_outcome(result);
  switch (outcome) {
    case GameOutcome::kWin: return {outcome, grade + movement};
    case GameOutcome::kLoss: return {outcome, grade - movement};
    default: return {outcome, grade};
  }
}

// The counts and the gradings total of a player's (or a report range's) games so far.
struct GradeTallies {
  double games = 0;
  double won = 0;
  double lost = 0;
  double drawn = 0;
  double errors = 0;
  double gradings_total = 0;  // the sum of the game scores
};

inline void add_game(GradeTallies& t, GameScore game) {
  t.games += 1;
  switch (game.outcome) {
    case GameOutcome::kWin: t.won += 1; break;
    case GameOutcome::kLoss: t.lost += 1; break;
    case GameOutcome::kDraw: t.drawn += 1; break;
    case GameOutcome::kError: t.errors += 1; break;
  }
  t.gradings_total += game.score;
}

// A grade is printed only when the gradings total is not 0 and there are games.
inline bool grade_printable(const GradeTallies& t) { return t.gradings_total != 0 && t.games != 0; }
inline double grade_of(const GradeTallies& t) { return t.gradings_total / t.games; }

}  // namespace cb
