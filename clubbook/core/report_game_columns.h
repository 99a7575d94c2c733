// The columns that the two analysis reports share: the result as stored (or "xxx" for an input
// error), and the printer's grade calculation, the "+-" column and the running total.
#pragma once

#include "clubbook/core/report_line.h"
#include "clubbook/core/report_state.h"
#include "clubbook/core/report_tally.h"
#include "clubbook/store/store.h"

namespace cb {

void put_result_column(ReportLine& line, ReportPlace place, FieldRef result, GameOutcome outcome);

// The opponent's grade, the movement won or lost ("----" for a draw or an error) and the
// gradings total after this game, each after one blank.
void put_grade_calculation(ReportLine& line, const ReportState& state, FieldRef grade,
                           GameOutcome outcome);

}  // namespace cb
