// The club games summary: one line per player in the range with the counts of games, wins,
// losses, draws and input errors, and the grade.
#include <string>

#include "clubbook/club/chess_tables.h"
#include "clubbook/report/report_blocks.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_runs.h"
#include "clubbook/report/report_scan.h"
#include "clubbook/report/report_tally.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

// What one run of the summary carries from game to game. The club fields are held by reference, so
// the request's tables must outlive the run.
struct SummaryRun {
  explicit SummaryRun(const ReportRequest& request)
      : state(*request.output), club(request.tables->club) {}

  ReportState state;
  const ClubFields& club;
  FieldSpan result;  // of the game counted, worked out once
  FieldSpan grade;
  // The player line last printed, kept to print it again when a page break has come between
  // it and the player's totals.
  std::string player;
  std::string name;
  bool player_line_broken = false;
};

// Writes the kept copies, not the record's fields, so it can repeat the line after the scan has
// moved on. One line raises the counter by two, once for the number and once for the name.
void print_player_line(SummaryRun& run) {
  ReportOutput& out = run.state.output;
  write_text(out, next_line(out, 1), run.player.c_str());
  ++run.state.line_counter;
  write_text(out, same_line(out, 5), run.name.c_str());
  ++run.state.line_counter;
  run.player_line_broken = false;
}

// Must run while the player's first game is the current record, since the number and name are
// copied from it.
void start_player(SummaryRun& run) {
  const ClubFields& f = run.club;
  run.player = field_chars(f.player);
  run.name = field_chars(f.name);
  print_player_line(run);
}

// Completes the line that start_player left open, at the columns where the headings' dashes begin.
// By now the current record may belong to the next player, so only the kept strings and the
// tallies are used.
void print_player_totals(SummaryRun& run) {
  if (run.player_line_broken) print_player_line(run);
  ReportOutput& out = run.state.output;
  const ReportTallies& t = run.state.tallies;
  write_count(out, same_line(out, 21), t.games);
  write_count(out, same_line(out, 27), t.won);
  write_count(out, same_line(out, 31), t.lost);
  write_count(out, same_line(out, 36), t.drawn);
  write_count(out, same_line(out, 42), t.errors);
  if (grade_printable(t)) write_grade(out, same_line(out, 49), grade_of(t));
}

// The first game only opens a player line; a later change of key finishes the old line, clears the
// tallies and opens the next, all before this game is tallied.
void count_game(SummaryRun& run) {
  ReportState& state = run.state;
  if (!state.first_group) {
    state.first_group = true;
    start_player(run);
  } else if (state.current_key != state.previous_key) {
    print_player_totals(run);
    state.tallies = ReportTallies{};
    start_player(run);
  }
  tally_game(state, run.result, run.grade);
  // The break leaves the open player line on the old page; the flag makes the totals print it
  // again first.
  if (page_check(state)) run.player_line_broken = true;
}

void print_title(ReportState& state) {
  ReportOutput& out = state.output;
  print_title_block(
      state, {"CHESS CLUB SUMMARY", "--------------------", "From Player No ", "To Player No "});
  write_text(out, next_line(out, 1), "NO  PLAYER'S  NAME  GAMES WON LOST DRAWN ERRORS GRADES");
  ++state.line_counter;
  write_text(out, next_line(out, 1), "--- --------------- ----- --- ---- ----- ------ ------");
  ++state.line_counter;
}

}  // namespace

void run_club_summary(const ReportRequest& request) {
  SummaryRun run(request);
  ReportState& state = run.state;
  // report_start sets the counter to 5 rather than adding to it, so it must come before the title,
  // whose 4 and 2 counted lines bring it to 11.
  report_start(state, request);
  print_title(state);
  const ChessTables& t = *request.tables;
  run.result = field_span(t.club.result);
  run.grade = field_span(t.club.grade);
  range_scan(state, {t.chess2, t.ch2, t.club.player}, [&run] { count_game(run); });
  // The last player's line is still open when the scan ends.
  print_player_totals(run);
  write_text(state.output, lines_down(state.output, 2, 1), "That was the last Player");
  if (state.settings.device == kDeviceScreen) report_prompt(state);
  report_end(state);
}

}  // namespace cb
