#include "clubbook/platform/error_report.h"

#include <unistd.h>

#include <utility>

#include "clubbook/platform/platform.h"

namespace cb {

namespace {

ErrorReporter& installed_reporter() {
  static ErrorReporter reporter;
  return reporter;
}

// With no error window to show it in, a failure gets one console line and ends the program.
int console_fallback(int /*number*/, const std::vector<std::string>& /*texts*/) {
  static const char kText[] = "\nError Number: 980, No Error Window";
  ssize_t ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)ignored;
  platform_exit(1);
}

}  // namespace

int report_error(int number, const std::vector<std::string>& texts) {
  // Copy: a reporter may install another while it runs.
  ErrorReporter reporter = installed_reporter();
  if (!reporter) return console_fallback(number, texts);
  return reporter(number, texts);
}

int report_error(int number, std::initializer_list<std::string_view> texts) {
  std::vector<std::string> copies;
  copies.reserve(texts.size());
  for (std::string_view t : texts) copies.emplace_back(t);
  return report_error(number, copies);
}

ErrorReporter set_error_reporter(ErrorReporter reporter) {
  return std::exchange(installed_reporter(), std::move(reporter));
}

}  // namespace cb
