#include "clubbook/core/report_game_columns.h"

namespace cb {

void write_result_column(ReportPlace place, FieldRef result, GameOutcome outcome) {
  if (outcome == GameOutcome::kError) {
    write_text(place, "xxx");
  } else {
    write_field(place, result);
  }
}

void write_grade_calculation(const ReportState& state, FieldRef grade, GameOutcome outcome) {
  write_field(after_blanks(1), grade);
  double movement = state.settings.movement;
  if (outcome == GameOutcome::kWin) {
    write_grade(after_blanks(1), movement);
  } else if (outcome == GameOutcome::kLoss) {
    write_grade(after_blanks(1), -movement);
  } else {
    write_text(after_blanks(1), "----");
  }
  write_grade(after_blanks(1), state.tallies.gradings_total);
}

}  // namespace cb
