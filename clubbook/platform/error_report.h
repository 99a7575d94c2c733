// The one way the layers below the toolkit report a failure: an error number, what kind of
// object the first text names (a table file, an index file, or nothing), and the texts that
// name the failing object. The toolkit installs the error window as the reporter; until one
// is installed the console fallback is used. Tests install a recorder.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// What the first text of a report names, so that a reporter can tell the failing file without
// reading the texts.
enum class ErrorSubject {
  kNone,   // no file (an expression, a field, the printer, memory ...)
  kTable,  // a table file: "CHESS2.DBF"
  kIndex,  // an index file: "CH2.NDX"
};

struct ErrorReport {
  int number = 0;
  ErrorSubject subject = ErrorSubject::kNone;
  std::vector<std::string> texts;
};

// Returns the key the user pressed to acknowledge the error.
using ErrorReporter = std::function<int(const ErrorReport& report)>;
// A reporter that needs only the number and the texts.
using ErrorTextReporter = std::function<int(int number, const std::vector<std::string>& texts)>;

int report_error(const ErrorReport& report);
// A failure that names no table or index file first.
int report_error(int number, std::initializer_list<std::string_view> texts = {});
int report_error(int number, const std::vector<std::string>& texts);
// A failure whose first text is the name of a table file, or of an index file.
int report_table_error(int number, std::initializer_list<std::string_view> texts);
int report_index_error(int number, std::initializer_list<std::string_view> texts);

// Installs a reporter and returns the one it replaces (empty = the console fallback).
ErrorReporter set_error_reporter(ErrorReporter reporter);
ErrorReporter set_error_reporter(ErrorTextReporter reporter);

}  // namespace cb
