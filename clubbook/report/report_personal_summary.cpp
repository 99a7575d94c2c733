// The personal games summary: the user's totals over the games in the range, one a line.
#include "clubbook/club/chess_tables.h"
#include "clubbook/report/report_blocks.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_runs.h"
#include "clubbook/report/report_scan.h"
#include "clubbook/report/report_tally.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

// The longest label has 24 characters from column 1 and ends before column 25, so a value here
// stays on its label's line.
constexpr int kValueColumn = 35;

// Leaves the print head on the new line, so a value can follow with same_line without counting
// another line.
void label_line(ReportState& state, const char* label) {
  write_text(state.output, next_line(state.output, 1), label);
  ++state.line_counter;
}

void count_line(ReportState& state, const char* label, double value) {
  ReportOutput& out = state.output;
  label_line(state, label);
  write_count(out, same_line(out, kValueColumn), value);
}

// Adds ten lines to the counter whatever the tallies hold: when grade_printable refuses, the
// grade's label still stands, with nothing beside it.
void print_totals(ReportState& state) {
  ReportOutput& out = state.output;
  const ReportTallies& t = state.tallies;
  label_line(state, "-----------");
  count_line(state, "Total Games ", t.games);
  count_line(state, "Total Games Won", t.won);
  count_line(state, "Total Games Lost", t.lost);
  count_line(state, "Total Games Drawn", t.drawn);
  count_line(state, "Total Errors in inputing", t.errors);
  label_line(state, "Gradings Total ");
  write_total(out, same_line(out, kValueColumn), t.gradings_total);
  count_line(state, "Divided by No of games ", t.games);
  label_line(state, "Players's Grade is ");
  if (grade_printable(t)) write_grade(out, same_line(out, kValueColumn), grade_of(t));
  label_line(state, "-----------");
}

}  // namespace

// The two spans are taken once before the scan and serve for every record, as the key's span does
// in range_scan_walk.
void run_personal_summary(const ReportRequest& request) {
  ReportState state(*request.output);
  report_start(state, request);
  print_title_block(state, {"PERSONAL CHESS GRADER SUMMARY", "-------------------------------",
                            "From Game No ", "To Game No "});
  const ChessTables& t = *request.tables;
  FieldSpan result = field_span(t.personal.result);
  FieldSpan grade = field_span(t.personal.grade);
  // The outcome of tally_game is dropped here, as no game line is written; the totals build up in
  // state.tallies and are printed after the scan.
  range_scan(state, {t.chess3, t.ch4, t.personal.game_no}, [&] {
    tally_game(state, result, grade);
    page_check(state);
  });
  print_totals(state);
  // Only device 0 gets the prompt, after the totals so that they can be read before the report
  // ends; the printer and any other device value go straight to report_end.
  if (state.settings.device == kDeviceScreen) {
    report_prompt(state);
    state.line_counter = 1;
  }
  report_end(state);
}

}  // namespace cb
