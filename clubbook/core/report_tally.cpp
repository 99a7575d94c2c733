/*
 * Classifies each game by its result, adds a score to the running tallies and derives the grade as
 * the average score. Both numbers of a game are read through the memo kept in the report state.
 * grade_of divides without a check, so grade_printable has to be asked first.
 */
#include "clubbook/core/report_tally.h"

#include <cstdint>

namespace cb {

GameOutcome game_outcome(double result) {
  if (result == 1) return GameOutcome::kWin;
  if (result == 0) return GameOutcome::kLoss;
  if (result == 0.5) return GameOutcome::kDraw;
  return GameOutcome::kError;
}

GameOutcome tally_game(ReportState& state, FieldRef result, FieldRef grade) {
  return tally_game(state, field_span(result), field_span(grade));
}

GameOutcome tally_game(ReportState& state, FieldSpan result, FieldSpan grade) {
  ReportTallies& t = state.tallies;
  t.games += 1;
  GameOutcome outcome = game_outcome(state.numbers.number(result));
  double opponent = state.numbers.number(grade);
  double movement = state.settings.movement;
  // Draws and errors keep this value: with grade 150 and movement 10, a win adds 160, a loss 140,
  // a draw or an error 150.
  double score = opponent;
  switch (outcome) {
    case GameOutcome::kWin:
      t.won += 1;
      score = opponent + movement;
      break;
    case GameOutcome::kLoss:
      t.lost += 1;
      score = opponent - movement;
      break;
    case GameOutcome::kDraw:
      t.drawn += 1;
      break;
    case GameOutcome::kError:
      t.errors += 1;
      break;
  }
  t.gradings_total += score;
  return outcome;
}

bool grade_printable(const ReportTallies& tallies) {
  return tallies.gradings_total != 0 && tallies.games != 0;
}

double grade_of(const ReportTallies& tallies) {
  return tallies.gradings_total / tallies.games;
}

}  // namespace cb
