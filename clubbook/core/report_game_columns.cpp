/*
 * Gathers the spans of a game's fields and writes the result and grade columns from them. The game
 * must already be scored when these columns are written, because the outcome is passed in and the
 * running total is read from the tallies.
 */
#include "clubbook/core/report_game_columns.h"

namespace cb {

GameSpans game_spans(const GameFields& f) {
  return {field_span(f.game_no), field_span(f.date),  field_span(f.event),
          field_span(f.white),   field_span(f.black), field_span(f.grade),
          field_span(f.result),  field_span(f.moves), field_span(f.notes)};
}

ClubSpans club_spans(const ClubFields& f) {
  ClubSpans spans;
  // Assigns only the nine shared spans of the base part; player and name follow separately.
  static_cast<GameSpans&>(spans) = game_spans(f);
  spans.player = field_span(f.player);
  spans.name = field_span(f.name);
  return spans;
}

void put_result_column(ReportLine& line, ReportPlace place, FieldSpan result, GameOutcome outcome) {
  if (outcome == GameOutcome::kError) {
    line.put(place, "xxx");
  } else {
    line.field(place, result);
  }
}

void put_grade_calculation(ReportLine& line, const ReportState& state, FieldSpan grade,
                           GameOutcome outcome) {
  // Each after_blanks(1) starts from where the previous column ended, so the order of these calls
  // is the column order.
  line.field(line.after_blanks(1), grade);
  double movement = state.settings.movement;
  if (outcome == GameOutcome::kWin) {
    line.grade(line.after_blanks(1), movement);
  } else if (outcome == GameOutcome::kLoss) {
    // With a movement of 40, a loss shows -40 and a win 40.
    line.grade(line.after_blanks(1), -movement);
  } else {
    line.put(line.after_blanks(1), "----");
  }
  line.grade(line.after_blanks(1), state.tallies.gradings_total);
}

}  // namespace cb
