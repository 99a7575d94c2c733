#include "clubbook/core/report_game_columns.h"

namespace cb {

void put_result_column(ReportLine& line, ReportPlace place, FieldRef result, GameOutcome outcome) {
  if (outcome == GameOutcome::kError) {
    line.put(place, "xxx");
  } else {
    line.field(place, result);
  }
}

void put_grade_calculation(ReportLine& line, const ReportState& state, FieldRef grade,
                           GameOutcome outcome) {
  line.field(line.after_blanks(1), grade);
  double movement = state.settings.movement;
  if (outcome == GameOutcome::kWin) {
    line.grade(line.after_blanks(1), movement);
  } else if (outcome == GameOutcome::kLoss) {
    line.grade(line.after_blanks(1), -movement);
  } else {
    line.put(line.after_blanks(1), "----");
  }
  line.grade(line.after_blanks(1), state.tallies.gradings_total);
}

}  // namespace cb
