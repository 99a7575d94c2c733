// The columns that the two analysis reports share: the fields of a game line, and the printer's
// grade calculation (the opponent's grade, the "+-" column and the running total).
#pragma once

#include "clubbook/club/chess_tables.h"
#include "clubbook/report/report_game_line.h"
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

// The opponent's grade, the movement won or lost ("----" for a draw or an error) and the
// gradings total after this game, each after one blank.
void add_grade_calculation(GameLinePieces& pieces, FieldSpan grade);

}  // namespace cb
