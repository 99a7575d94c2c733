/*
 * Resets the program's process-wide state between tests and swaps the error reporter for one that
 * records. Starting a session ends the previous one first, so a start works whatever state was
 * left. An ErrorRecorder has to be made after the session starts and destroyed before it ends,
 * since session_end clears the reporter.
 */
#include "clubbook/testing/test_session.h"

#include <utility>

#include "clubbook/app/main_menu.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/expr/expr.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb::test {

void session_end() {
  main_menu_reset();
  chess_tables() = ChessTables{};
  windows_reset();  // the menus, entry fields and browse with it; the error window goes
  store_reset();
  file_clear_write_fault();
  expr_reset();
  set_error_reporter(ErrorReporter{});
  printer_reset();
  platform_set_terminate_handler(TerminateHandler{});
}

Backend& session_start_fresh(std::unique_ptr<Backend> backend) {
  session_end();
  // The reference is taken before the move, which leaves the pointer null.
  Backend& started = *backend;
  platform_start(std::move(backend));
  return started;
}

HeadlessBackend& session_start_fresh() {
  return static_cast<HeadlessBackend&>(session_start_fresh(std::make_unique<HeadlessBackend>()));
}

ErrorRecorder::ErrorRecorder(int key) {
  // The reporter holds this recorder's address, so the recorder must stay in place while
  // installed.
  previous_ = set_error_reporter([this, key](const ErrorReport& report) {
    errors_.push_back({report.number, report.texts, report.subject});
    return key;
  });
}

// Nested recorders must go in reverse order, as each restores the reporter it found.
ErrorRecorder::~ErrorRecorder() {
  set_error_reporter(std::move(previous_));
}

std::vector<int> ErrorRecorder::numbers() const {
  std::vector<int> out;
  for (const ReportedError& e : errors_) out.push_back(e.number);
  return out;
}

std::vector<ErrorSubject> ErrorRecorder::subjects() const {
  std::vector<ErrorSubject> out;
  for (const ReportedError& e : errors_) out.push_back(e.subject);
  return out;
}

}  // namespace cb::test
