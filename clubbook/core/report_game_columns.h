// The columns that the two analysis reports share: the result as stored (or "xxx" for an input
// error), and the printer's grade calculation, the "+-" column and the running total.
#pragma once

#include "clubbook/core/chess_tables.h"
#include "clubbook/core/report_line.h"
#include "clubbook/core/report_state.h"
#include "clubbook/core/report_tally.h"
#include "clubbook/store/store.h"

namespace cb {

// The fields of a game line, worked out once per report (see field_span).
struct GameSpans {
  FieldSpan game_no, date, event, white, black, grade, result, moves, notes;
};
struct ClubSpans : GameSpans {
  FieldSpan player, name;
};
GameSpans game_spans(const GameFields& fields);
ClubSpans club_spans(const ClubFields& fields);

void put_result_column(ReportLine& line, ReportPlace place, FieldSpan result, GameOutcome outcome);

// The opponent's grade, the movement won or lost ("----" for a draw or an error) and the
// gradings total after this game, each after one blank.
void put_grade_calculation(ReportLine& line, const ReportState& state, FieldSpan grade,
                           GameOutcome outcome);

}  // namespace cb
