// The error window: the reporter of report_error while the window table exists. It takes
// over the whole screen in the full-screen window, shows the number, its message and the
// caller's texts, waits for a key and gives the screen back (or ends the program after the
// fatal numbers).
#include <utility>

#include "clubbook/platform/error_messages.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kTextColumn = 10;
constexpr int kFatalExitCode = 1;

int show_error_window(const ErrorReport& report) {
  WindowModule& m = window_module();
  if (m.full_screen < 0) {
    // No window to show it in: the console fallback of the layer below.
    error_window_uninstall();
    return report_error(report);
  }
  int number = report.number;
  int remembered = m.current;
  window_activate(m.full_screen);
  window_clear(0);
  window_write_string(1, kTextColumn, "Error Number:");
  window_write_int(window_row(), window_column(), static_cast<std::int16_t>(number), 7);
  window_move_to(2, kTextColumn);
  if (const char* message = error_message(number)) {
    window_write_string(3, kTextColumn, message);
  }
  for (const std::string& text : report.texts) {
    window_write_string(window_row() + 1, kTextColumn, text.c_str());
  }
  window_write_string(window_row() + 2, kTextColumn, "Press a key ...");
  window_place_cursor(window_row(), window_column());

  int key = read_key();
  window_place_cursor(-1, -1);
  if (error_is_fatal(number)) screen_exit(kFatalExitCode);
  window_deactivate(m.full_screen);
  window_select(remembered);
  return key;
}

}  // namespace

void error_window_install() {
  WindowModule& m = window_module();
  if (m.error_window_installed) return;
  m.replaced_reporter = set_error_reporter(show_error_window);
  m.error_window_installed = true;
}

void error_window_uninstall() {
  WindowModule& m = window_module();
  if (!m.error_window_installed) return;
  m.error_window_installed = false;
  set_error_reporter(std::exchange(m.replaced_reporter, ErrorReporter{}));
}

}  // namespace cb
