/*
 * Works out the field spans for the analysis reports' game lines and appends the printer's grade
 * calculation to their pieces.
 */
#include "clubbook/report/report_game_columns.h"

namespace cb {

GameSpans game_spans(const GameFields& f) {
  // The order must follow the members of GameSpans, which are filled by position.
  return {field_span(f.game_no), field_span(f.date),  field_span(f.event),
          field_span(f.white),   field_span(f.black), field_span(f.grade),
          field_span(f.result),  field_span(f.moves), field_span(f.notes)};
}

ClubSpans club_spans(const ClubFields& f) {
  ClubSpans spans;
  // Fills the inherited part in one assignment, leaving only the two club fields.
  static_cast<GameSpans&>(spans) = game_spans(f);
  spans.player = field_span(f.player);
  spans.name = field_span(f.name);
  return spans;
}

void add_grade_calculation(GameLinePieces& pieces, FieldSpan grade) {
  pieces.push_back({GamePieceKind::kField, -1, 1, grade, {}});
  pieces.push_back({GamePieceKind::kMovement, -1, 1, {}, {}});
  pieces.push_back({GamePieceKind::kTotal, -1, 1, {}, {}});
}

}  // namespace cb
