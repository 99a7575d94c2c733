// The personal games analysis: the user's games in the range, each with its score and running
// total, and the user's counts and grade. The printer gets the grade calculation columns.
#include "clubbook/club/chess_tables.h"
#include "clubbook/report/report_blocks.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_game_columns.h"
#include "clubbook/report/report_runs.h"
#include "clubbook/report/report_scan.h"
#include "clubbook/report/report_tally.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

// The left headings are 69 characters from column 1 and end before column 70, so the printer's
// columns start after three blanks.
constexpr int kPrinterColumn = 73;

// Each heading row is written in two parts on the printer: the left part opens the line, then
// same_line adds the right part, so that order must hold. The counter goes up once a row, since it
// counts lines and not writes.
void print_column_headings(ReportState& state) {
  ReportOutput& out = state.output;
  bool printer = state.settings.device == kDevicePrinter;
  write_text(out, next_line(out, 1),
             "DATE   GAME    EVENT        WHITE      BLACK       GRADE RESULT MOVES");
  ++state.line_counter;
  if (printer) write_text(out, same_line(out, kPrinterColumn), "NOTES     GRADE CALCULATION");
  write_text(out, next_line(out, 1),
             "------ -NO- ------------ ------------ ------------  ---- ------ -----");
  ++state.line_counter;
  if (printer) write_text(out, same_line(out, kPrinterColumn), "---------- opp   +-    TOTAL");
}

// The pieces stand in the order of the headings, so a change here needs the same change there. The
// date is given both as span and as field, because ReportLine::game_date falls back to the field
// when the span is not 8 wide.
GameLinePieces game_line_pieces(const ReportState& state, const GameSpans& f, FieldRef date) {
  using enum GamePieceKind;
  GameLinePieces pieces = {
      {kDate, 1, 0, f.date, date},    {kField, -1, 1, f.game_no, {}}, {kField, -1, 2, f.event, {}},
      {kField, -1, 1, f.white, {}},   {kField, -1, 1, f.black, {}},   {kField, -1, 1, f.grade, {}},
      {kResult, -1, 2, f.result, {}}, {kField, -1, 4, f.moves, {}},
  };
  if (state.settings.device == kDevicePrinter) {
    pieces.push_back({kField, -1, 6, f.notes, {}});
    add_grade_calculation(pieces, f.grade);
  }
  return pieces;
}

// The game is scored before its line is written because the line takes the outcome. The counter
// already includes this line when page_check runs.
void count_game(ReportState& state, ReportGameLine& line, const GameSpans& f) {
  GameOutcome outcome = tally_game(state, f.result, f.grade);
  ++state.line_counter;
  line.write(state, outcome);
  page_check(state);
}

}  // namespace

// The scan is split into range_scan_position and range_scan_walk so that the column headings go
// out between them. State starts with default settings and report_start is the one call given the
// request too, so whatever depends on state.settings, such as the choice of pieces by device,
// comes after it.
void run_personal_analysis(const ReportRequest& request) {
  ReportState state(*request.output);
  report_start(state, request);
  print_title_block(state, {"PERSONAL CHESS GRADER ANALYSIS", "-------------------------------",
                            "From Game No ", "To Game No "});
  const ChessTables& t = *request.tables;
  ScanOrder order = {t.chess3, t.ch4, t.personal.game_no};
  range_scan_position(order, state.settings);
  print_column_headings(state);
  GameSpans spans = game_spans(t.personal);
  ReportGameLine line(game_line_pieces(state, spans, t.personal.date), state.settings);
  range_scan_walk(state, order, [&] { count_game(state, line, spans); });
  print_totals_block(state, TotalsForm::kClosing);
  report_end(state);
}

}  // namespace cb
