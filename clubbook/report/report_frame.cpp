/*
 * Opens a report, breaks its pages and closes it. report_start copies the settings into the state
 * and sets the line counter; the report's body then raises the counter and calls page_check, and
 * report_end comes last. Since page_check and report_end read the copied settings, nothing else
 * here may run before report_start.
 */
#include "clubbook/report/report_frame.h"

#include <cstring>
#include <string>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/notice.h"
#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/report/report_write.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kHeadingLines = 5;
constexpr int kTimeColumn = 25;
constexpr int kDateFieldWidth = 10;  // the date and two blanks
constexpr int kTimeLength = 8;

// Gives exactly ten characters whatever the date yields: "DD/MM/YY" gains two blanks, and a null
// result becomes all blanks.
std::string today_text() {
  const char* stored = expr_evaluate_text("date()");
  std::string date = stored ? date_format(stored, "DD/MM/YY") : "";
  date.resize(kDateFieldWidth, ' ');
  return date;
}

std::string time_text() {
  const char* time = expr_evaluate_text("time()");
  // At most eight characters are read, so a longer text is cut and a shorter one padded below.
  std::string text = time ? std::string(time, strnlen(time, kTimeLength)) : "";
  text.resize(kTimeLength, ' ');
  return text;
}

void print_heading(ReportOutput& out, const ReportSettings& s) {
  write_text(out, next_line(out, 1), kNoticeLine);
  write_text(out, next_line(out, 1), "Date & Time ");
  write_text(out, same_line(out, out.column()), today_text().c_str());
  write_text(out, same_line(out, kTimeColumn), time_text().c_str());
  write_text(out, next_line(out, 1), s.user_name.c_str());
}

bool pausing(const ReportSettings& s) {
  return s.pause == 1;
}

}  // namespace

void report_start(ReportState& state, const ReportRequest& request) {
  state.settings = request.settings;
  print_heading(state.output, state.settings);
  state.line_counter = kHeadingLines;
  table_select(request.tables->chess2);
}

void report_prompt(ReportState& state) {
  write_text(state.output, next_line(state.output, 1), kReportPrompt);
  state.output.prompt_wait();
}

// The page breaks only past its length: with a length of 60, a counter of 60 stays and 61 breaks.
// The counter restarts at 0 on the screen and 1 on the printer; on another device it just grows.
bool page_check(ReportState& state) {
  const ReportSettings& s = state.settings;
  if (!s.page_breaks || state.line_counter <= s.page_length) return false;
  if (s.device == kDeviceScreen) {
    report_prompt(state);
    state.line_counter = 0;
    return true;
  }
  if (s.device == kDevicePrinter) {
    if (pausing(s)) state.output.paper_pause();
    state.output.form_feed();
    state.line_counter = 1;
    return true;
  }
  return false;
}

void report_end(ReportState& state) {
  const ReportSettings& s = state.settings;
  if (s.device == kDeviceScreen) report_prompt(state);
  if (s.device == kDevicePrinter) {
    if (pausing(s)) state.output.paper_pause();
    state.output.form_feed();
  }
  // Must stay last: an output may hold bytes back until its end, and the prompt or form feed has
  // to be among them.
  state.output.end();
}

}  // namespace cb
