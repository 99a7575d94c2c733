// A report's output on the report window: the window in output-handle mode, bound to the
// screen (handle 1) or to the printer (handle 4), so that its writes become the stream the
// handle gets. A prompt waits for a key, the paper-change pop-up shows on the screen, and the
// end closes the printer (a piped printer command sees the end of the report) and frees the
// window.
#pragma once

#include "clubbook/report/report_output.h"
#include "clubbook/report/report_runs.h"

namespace cb {

class ReportWindowOutput final : public ReportOutput {
 public:
  // Clears the whole screen and defines the report window; it is bound to a handle later.
  ReportWindowOutput();
  // Makes the report window current with its output handle.
  void bind(int handle);

  int row() const override;
  int column() const override;
  int width() const override;
  void text(int row, int col, const char* text, int length) override;
  void next_line(const char* text, int length) override;
  void form_feed() override;
  void prompt_wait() override;
  void paper_pause() override;
  void end() override;

 private:
  int window_;
  int handle_ = -1;
};

// The report as the program prints it after the options review: the report window, the
// settings of the options record, then the report on the handle of its device.
void print_report(ReportKind kind);

}  // namespace cb
