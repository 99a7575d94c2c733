#include "clubbook/report/report_frame.h"

#include <cstring>
#include <string>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/notice.h"
#include "clubbook/report/report_write.h"
#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kWindowTop = 1;
constexpr int kWindowLeft = 0;
constexpr int kWindowBottom = 23;
constexpr int kWindowRight = 120;
constexpr int kHeadingLines = 5;
constexpr int kTimeColumn = 25;
constexpr int kDateFieldWidth = 10;  // the date and two blanks
constexpr int kTimeLength = 8;
constexpr const char* kPrompt = "Press a key to continue";

std::string today_text() {
  const char* stored = expr_evaluate_text("date()");
  std::string date = stored ? date_format(stored, "DD/MM/YY") : "";
  date.resize(kDateFieldWidth, ' ');
  return date;
}

std::string time_text() {
  const char* time = expr_evaluate_text("time()");
  std::string text = time ? std::string(time, strnlen(time, kTimeLength)) : "";
  text.resize(kTimeLength, ' ');
  return text;
}

void print_heading(const ReportSettings& s) {
  write_text(next_line(1), kNoticeLine);
  write_text(next_line(1), "Date & Time ");
  write_text(same_line(window_column()), today_text().c_str());
  write_text(same_line(kTimeColumn), time_text().c_str());
  write_text(next_line(1), s.user_name.c_str());
}

bool pausing(const ReportSettings& s) {
  return s.pause == 1;
}

}  // namespace

int report_window_open() {
  window_clear(-1);
  return window_define(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight);
}

void report_start(ReportState& state, const ReportRequest& request) {
  state.settings = request.settings;
  state.window = request.window;
  state.handle = request.handle;
  window_select(state.window);
  window_output_handle(state.handle);
  print_heading(state.settings);
  state.line_counter = kHeadingLines;
  table_select(chess_tables().chess2);
}

void report_prompt() {
  write_text(next_line(1), kPrompt);
  read_key();
}

bool page_check(ReportState& state) {
  const ReportSettings& s = state.settings;
  if (!s.page_breaks || state.line_counter <= s.page_length) return false;
  if (s.device == kDeviceScreen) {
    report_prompt();
    state.line_counter = 0;
    return true;
  }
  if (s.device == kDevicePrinter) {
    if (pausing(s)) printer_pause();
    window_form_feed();
    state.line_counter = 1;
    return true;
  }
  return false;
}

void report_end(ReportState& state) {
  const ReportSettings& s = state.settings;
  if (s.device == kDeviceScreen) report_prompt();
  if (s.device == kDevicePrinter) {
    if (pausing(s)) printer_pause();
    window_form_feed();
  }
  // A piped printer command sees the end of the report.
  if (state.handle == kHandlePrinter) printer_close();
  window_deactivate(state.window);
  window_close(state.window);
}

void printer_pause() {
  popup_message("", {"Press a key to continue. If printing change paper!"});
}

}  // namespace cb
