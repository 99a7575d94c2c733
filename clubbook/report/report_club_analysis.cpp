// The club games analysis: every game of each player in the range with its score and running
// total, and each player's counts and grade. The printer gets the grade calculation columns.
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

// The row of dashes is 72 characters from column 1 and ends in column 72, so the printer's
// headings join on at 74 without touching it.
constexpr int kPrinterColumn = 74;

// On the screen a key is awaited before the headings and the counter restarts at 1, so it stands
// at 3 after the two heading lines. On other devices it runs on from its old value.
void print_column_headings(ReportState& state) {
  ReportOutput& out = state.output;
  bool printer = state.settings.device == kDevicePrinter;
  if (state.settings.device == kDeviceScreen) {
    report_prompt(state);
    state.line_counter = 1;
  }
  write_text(out, next_line(out, 1),
             "NO  DATE   GAME    EVENT        WHITE      BLACK      GRADE RESULT MOVES");
  ++state.line_counter;
  if (printer)
    write_text(out, same_line(out, kPrinterColumn),
               " PLAYER's NAME    NOTES     GRADE CALCULATION");
  write_text(out, next_line(out, 1),
             "--- ------ -NO- ------------ ------------ ------------ ---- ------ -----");
  ++state.line_counter;
  if (printer)
    write_text(out, same_line(out, kPrinterColumn), " --------------- ----------  opp   +-  TOTAL");
}

// The columns must agree with the headings: the date starts in column 5 and shows six characters,
// so the game number, one blank on, starts in column 12 under "-NO-". The printer's extra pieces
// come last because each is placed from the piece before it.
GameLinePieces game_line_pieces(const ReportState& state, const ClubSpans& f, FieldRef date) {
  using enum GamePieceKind;
  GameLinePieces pieces = {
      {kField, 1, 0, f.player, {}}, {kDate, 5, 0, f.date, date},    {kField, -1, 1, f.game_no, {}},
      {kField, -1, 2, f.event, {}}, {kField, -1, 1, f.white, {}},   {kField, -1, 1, f.black, {}},
      {kField, -1, 1, f.grade, {}}, {kResult, -1, 2, f.result, {}}, {kField, -1, 5, f.moves, {}},
  };
  if (state.settings.device == kDevicePrinter) {
    pieces.push_back({kField, -1, 3, f.name, {}});
    pieces.push_back({kField, -1, 1, f.notes, {}});
    add_grade_calculation(pieces, f.grade);
  }
  return pieces;
}

// A change of key closes the player before: the totals must be printed before the tallies are
// cleared, and both come before this game is tallied, or it would count for the wrong player.
void count_game(ReportState& state, ReportGameLine& line, const ClubSpans& f) {
  if (!state.first_group) {
    state.first_group = true;
    print_column_headings(state);
  } else if (state.current_key != state.previous_key) {
    print_totals_block(state, TotalsForm::kSection);
    state.tallies = ReportTallies{};
    print_column_headings(state);
  }
  // Tallying comes before writing, because the line shows the outcome and, on the printer, the
  // gradings total including this game.
  GameOutcome outcome = tally_game(state, f.result, f.grade);
  ++state.line_counter;
  line.write(state, outcome);
  page_check(state);
}

}  // namespace

void run_club_analysis(const ReportRequest& request) {
  ReportState state(*request.output);
  report_start(state, request);
  print_title_block(
      state, {"CHESS CLUB ANALYSIS", "--------------------", "From Player No ", "To Player No "});
  const ChessTables& t = *request.tables;
  ClubSpans spans = club_spans(t.club);
  // Built only after report_start has filled the settings, since the pieces depend on the device
  // and the plan on the movement.
  ReportGameLine line(game_line_pieces(state, spans, t.club.date), state.settings);
  range_scan(state, {t.chess2, t.ch2, t.club.player}, [&] { count_game(state, line, spans); });
  // No change of key follows the last player, so those totals are printed here.
  print_totals_block(state, TotalsForm::kClosing);
  report_end(state);
}

}  // namespace cb
