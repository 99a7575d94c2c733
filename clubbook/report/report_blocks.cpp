/*
 * Prints the blocks that reports share, placing each text from where the output stands. The order
 * of the writes is therefore the layout: a piece put after blanks moves with whatever was written
 * before it. Texts sent through counted_line raise the line counter that page_check later reads,
 * while numbers and the to-label leave it alone.
 */
#include "clubbook/report/report_blocks.h"

#include "clubbook/report/report_tally.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

constexpr const char* kRangeUnderline = "---------------------------------------------------";
constexpr const char* kTotalsRule = "-----------";
constexpr int kCountsColumn = 35;

// Counts one for each text it writes, even where several share a line, so a totals block adds six
// in both forms.
void counted_line(ReportState& state, ReportPlace place, const char* text) {
  write_text(state.output, place, text);
  ++state.line_counter;
}

// The label before the counts fills columns 1 to 34, so the first count starts right behind it;
// the others each follow one blank after the last.
void print_counts(ReportOutput& out, const ReportTallies& t) {
  write_count(out, same_line(out, kCountsColumn), t.games);
  write_count(out, after_blanks(out, 1), t.won);
  write_count(out, after_blanks(out, 1), t.lost);
  write_count(out, after_blanks(out, 1), t.drawn);
  write_count(out, after_blanks(out, 1), t.errors);
}

// The label is written and counted in any case; grade_of is reached only when grade_printable
// accepts the tallies.
void print_grade_after_label(ReportState& state, ReportPlace label_place) {
  ReportOutput& out = state.output;
  counted_line(state, label_place, "Players's Grade is ");
  if (grade_printable(state.tallies)) {
    write_grade(out, after_blanks(out, 1), grade_of(state.tallies));
  }
}

}  // namespace

void print_title_block(ReportState& state, const TitleTexts& texts) {
  ReportOutput& out = state.output;
  counted_line(state, next_line(out, 1), texts.title);
  counted_line(state, next_line(out, 1), texts.underline);
  counted_line(state, next_line(out, 1), texts.from_label);
  write_integer(out, after_blanks(out, 1), state.settings.range_start);
  write_text(out, after_blanks(out, 1), texts.to_label);
  write_integer(out, after_blanks(out, 1), state.settings.range_end);
  counted_line(state, next_line(out, 1), kRangeUnderline);
}

void print_totals_block(ReportState& state, TotalsForm form) {
  ReportOutput& out = state.output;
  const ReportTallies& t = state.tallies;
  counted_line(state, next_line(out, 1), kTotalsRule);
  counted_line(state, next_line(out, 1), "Total Games, Won,Lost,Drawn,Errors");
  print_counts(out, t);
  counted_line(state, next_line(out, 1), "Gradings Total ");
  write_total(out, after_blanks(out, 1), t.gradings_total);
  counted_line(state, after_blanks(out, 1), "Divided by No of games ");
  write_count(out, after_blanks(out, 1), t.games);
  print_grade_after_label(state,
                          form == TotalsForm::kSection ? after_blanks(out, 1) : next_line(out, 1));
  counted_line(state, next_line(out, 1), kTotalsRule);
}

}  // namespace cb
