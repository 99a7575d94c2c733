// Scoring a game: every game is scored from the opponent's grade, plus the movement for a
// win, minus it for a loss, the grade itself for a draw and for an input error.
#pragma once

#include "clubbook/core/report_plain_numbers.h"
#include "clubbook/core/report_state.h"
#include "clubbook/store/store.h"

namespace cb {

enum class GameOutcome { kWin, kLoss, kDraw, kError };

// Exact comparisons with 1, 0 and 0.5; every other value is an input error.
GameOutcome game_outcome(double result);

// Scores the current record into the tallies and returns the game's outcome.
GameOutcome tally_game(ReportState& state, FieldRef result, FieldRef grade);
GameOutcome tally_game(ReportState& state, FieldSpan result, FieldSpan grade);

// A grade is printed only when the gradings total is not 0 and there are games.
bool grade_printable(const ReportTallies& tallies);
double grade_of(const ReportTallies& tallies);

}  // namespace cb
