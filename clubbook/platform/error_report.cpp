/*
 * Brings each form of failure report to one ErrorReport and hands it to the single reporter held
 * for the whole program. The overloads differ only in the subject they set and the form their
 * texts come in. The reporter's key goes back to the caller; with no reporter installed, a console
 * line is written and the program ends instead.
 */
#include "clubbook/platform/error_report.h"

#include <unistd.h>

#include <utility>

#include "clubbook/platform/platform.h"

namespace cb {

namespace {

// Built on first use, so a report made while other static objects are still being constructed
// finds a valid, empty reporter.
ErrorReporter& installed_reporter() {
  static ErrorReporter reporter;
  return reporter;
}

// With no error window to show it in, a failure gets one console line and ends the program.
int console_fallback() {
  static const char kText[] = "\nError Number: 980, No Error Window";
  // The size less 1 leaves out the terminating NUL.
  ssize_t ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)ignored;
  platform_exit(1);
}

ErrorReport made_report(int number, ErrorSubject subject,
                        std::initializer_list<std::string_view> texts) {
  ErrorReport report{number, subject, {}};
  report.texts.reserve(texts.size());
  // The views may point at temporaries of the caller, so the report takes its own copies.
  for (std::string_view t : texts) report.texts.emplace_back(t);
  return report;
}

}  // namespace

int report_error(const ErrorReport& report) {
  // Copy: a reporter may install another while it runs.
  ErrorReporter reporter = installed_reporter();
  if (!reporter) return console_fallback();
  return reporter(report);
}

int report_error(int number, const std::vector<std::string>& texts) {
  return report_error(ErrorReport{number, ErrorSubject::kNone, texts});
}

int report_error(int number, std::initializer_list<std::string_view> texts) {
  return report_error(made_report(number, ErrorSubject::kNone, texts));
}

int report_table_error(int number, std::initializer_list<std::string_view> texts) {
  return report_error(made_report(number, ErrorSubject::kTable, texts));
}

int report_index_error(int number, std::initializer_list<std::string_view> texts) {
  return report_error(made_report(number, ErrorSubject::kIndex, texts));
}

ErrorReporter set_error_reporter(ErrorReporter reporter) {
  return std::exchange(installed_reporter(), std::move(reporter));
}

ErrorReporter set_error_reporter(ErrorTextReporter reporter) {
  // An empty function wrapped in the lambda below would count as installed, and the console
  // fallback would no longer be reached.
  if (!reporter) return set_error_reporter(ErrorReporter{});
  return set_error_reporter(ErrorReporter([reporter = std::move(reporter)](const ErrorReport& r) {
    return reporter(r.number, r.texts);
  }));
}

}  // namespace cb
