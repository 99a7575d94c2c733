#include "clubbook/report/report_blocks.h"

#include "clubbook/report/report_tally.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

constexpr const char* kRangeUnderline = "---------------------------------------------------";
constexpr const char* kTotalsRule = "-----------";
constexpr int kCountsColumn = 35;

void counted_line(ReportState& state, ReportPlace place, const char* text) {
  write_text(place, text);
  ++state.line_counter;
}

void print_counts(const ReportTallies& t) {
  write_count(same_line(kCountsColumn), t.games);
  write_count(after_blanks(1), t.won);
  write_count(after_blanks(1), t.lost);
  write_count(after_blanks(1), t.drawn);
  write_count(after_blanks(1), t.errors);
}

void print_grade_after_label(ReportState& state, ReportPlace label_place) {
  counted_line(state, label_place, "Players's Grade is ");
  if (grade_printable(state.tallies)) write_grade(after_blanks(1), grade_of(state.tallies));
}

}  // namespace

void print_title_block(ReportState& state, const TitleTexts& texts) {
  counted_line(state, next_line(1), texts.title);
  counted_line(state, next_line(1), texts.underline);
  counted_line(state, next_line(1), texts.from_label);
  write_integer(after_blanks(1), state.settings.range_start);
  write_text(after_blanks(1), texts.to_label);
  write_integer(after_blanks(1), state.settings.range_end);
  counted_line(state, next_line(1), kRangeUnderline);
}

void print_totals_block(ReportState& state, TotalsForm form) {
  const ReportTallies& t = state.tallies;
  counted_line(state, next_line(1), kTotalsRule);
  counted_line(state, next_line(1), "Total Games, Won,Lost,Drawn,Errors");
  print_counts(t);
  counted_line(state, next_line(1), "Gradings Total ");
  write_total(after_blanks(1), t.gradings_total);
  counted_line(state, after_blanks(1), "Divided by No of games ");
  write_count(after_blanks(1), t.games);
  print_grade_after_label(state, form == TotalsForm::kSection ? after_blanks(1) : next_line(1));
  counted_line(state, next_line(1), kTotalsRule);
}

}  // namespace cb
