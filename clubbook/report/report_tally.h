// Scoring a report's games into its tallies, by the one game score.
#pragma once

#include "clubbook/club/game_score.h"
#include "clubbook/report/report_plain_numbers.h"
#include "clubbook/report/report_state.h"
#include "clubbook/store/store.h"

namespace cb {

// Scores the current record into the tallies and returns the game's outcome.
GameOutcome tally_game(ReportState& state, FieldRef result, FieldRef grade);
GameOutcome tally_game(ReportState& state, FieldSpan result, FieldSpan grade);

}  // namespace cb
