/*
 * The field version forwards to the span version, which reads both numbers, scores the game and
 * adds it to the report's tallies.
 */
#include "clubbook/report/report_tally.h"

namespace cb {

GameOutcome tally_game(ReportState& state, FieldRef result, FieldRef grade) {
  return tally_game(state, field_span(result), field_span(grade));
}

GameOutcome tally_game(ReportState& state, FieldSpan result, FieldSpan grade) {
  GameScore game = score_game(state.numbers.number(result), state.numbers.number(grade),
                              state.settings.movement);
  // Runs on every call, so a record tallied twice is added twice.
  add_game(state.tallies, game);
  return game.outcome;
}

}  // namespace cb
