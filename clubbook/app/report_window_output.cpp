/*
 * Turns a report's output calls into writes on one window. print_report creates the window, reads
 * the settings, binds the device's handle and passes the object to run_report; bind has to come
 * before the first write.
 */
#include "clubbook/app/report_window_output.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_print.h"
#include "clubbook/ui/window.h"

namespace cb {

ReportWindowOutput::ReportWindowOutput() {
  window_clear(-1);
  window_ =
      window_define(kReportWindowTop, kReportWindowLeft, kReportWindowBottom, kReportWindowRight);
}

void ReportWindowOutput::bind(int handle) {
  handle_ = handle;
  // Selected first, because window_output_handle is given no window of its own.
  window_select(window_);
  window_output_handle(handle);
}

int ReportWindowOutput::row() const {
  return window_row();
}

int ReportWindowOutput::column() const {
  return window_column();
}

int ReportWindowOutput::width() const {
  return window_set_width(-1);
}

void ReportWindowOutput::text(int row, int col, const char* text, int length) {
  window_write_text(row, col, text, length);
}

void ReportWindowOutput::next_line(const char* text, int length) {
  // Counts from the window's present row: after a write on row 7 the text starts at row 8, column
  // 0.
  window_write_text(window_row() + 1, 0, text, length);
}

void ReportWindowOutput::form_feed() {
  window_form_feed();
}

void ReportWindowOutput::prompt_wait() {
  read_key();
}

void ReportWindowOutput::paper_pause() {
  popup_message("", {"Press a key to continue. If printing change paper!"});
}

// The destructor does not free the window, so it stays defined until this is called.
void ReportWindowOutput::end() {
  if (handle_ == kHandlePrinter) printer_close();
  window_deactivate(window_);
  window_close(window_);
}

void print_report(ReportKind kind) {
  ReportWindowOutput output;
  ReportSettings settings = read_report_settings();
  output.bind(report_device_handle(settings.device));
  run_report(kind, {settings, &output, &chess_tables()});
}

}  // namespace cb
