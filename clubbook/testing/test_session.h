// What every test starts from: the whole program fresh, and a recorder of reported errors.
//
// The program keeps its state in process-wide parts (the platform, the printer, the error
// reporter, the evaluator, the table store, the toolkit's windows, menus, entry fields and
// browse, the chess tables' references, the main menu's windows). The unit-test programs' main
// (test_main.cpp) starts every part afresh before each test and throws it away after, in one
// order, so no test sees what another left. A fixture that needs a backend of its own holds a
// TestSession as its first member: members made before it (an ErrorRecorder) would be undone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"

namespace cb::test {

// Throws every part away, each before the parts it stands on (no file is written, no window
// stays), then starts the platform on the backend: blank video memory, the cursor at home, the
// printer as at the program's start, no error reporter (the console fallback), no terminate
// handler, the evaluator's default work area, no table open. The backend's address.
Backend& session_start_fresh(std::unique_ptr<Backend> backend);
// The same on a headless backend whose standard output is the console.
HeadlessBackend& session_start_fresh();
// Throws every part away again, as session_start_fresh does first.
void session_end();

// session_start_fresh while it lives, session_end after.
class TestSession {
 public:
  TestSession() : backend_(&session_start_fresh()) {}
  explicit TestSession(std::unique_ptr<Backend> backend)
      : backend_(&session_start_fresh(std::move(backend))) {}
  ~TestSession() { session_end(); }
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;

  // The backend the platform was started on, as the type it was made with.
  template <class B = HeadlessBackend>
  B& backend() const {
    return static_cast<B&>(*backend_);
  }

 private:
  Backend* backend_;
};

struct ReportedError {
  int number;
  std::vector<std::string> texts;
  ErrorSubject subject = ErrorSubject::kNone;
};

// Records every reported error while it lives (in place of the error window), answering each
// with the key it is given.
class ErrorRecorder {
 public:
  explicit ErrorRecorder(int key = 13);
  ~ErrorRecorder();
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  const std::vector<ReportedError>& errors() const { return errors_; }
  std::vector<int> numbers() const;
  // What the first text of each error names.
  std::vector<ErrorSubject> subjects() const;
  void clear() { errors_.clear(); }

 private:
  std::vector<ReportedError> errors_;
  ErrorReporter previous_;
};

}  // namespace cb::test
