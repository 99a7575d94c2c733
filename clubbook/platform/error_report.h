// The one way the layers below the toolkit report a failure: an error number and the texts
// that name the failing object. The toolkit installs the error window as the reporter; until
// one is installed the console fallback is used. Tests install a recorder.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Returns the key the user pressed to acknowledge the error.
using ErrorReporter = std::function<int(int number, const std::vector<std::string>& texts)>;

int report_error(int number, std::initializer_list<std::string_view> texts = {});
int report_error(int number, const std::vector<std::string>& texts);

// Installs a reporter and returns the one it replaces (empty = the console fallback).
ErrorReporter set_error_reporter(ErrorReporter reporter);

}  // namespace cb
