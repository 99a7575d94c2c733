#include "clubbook/cli/command_problems.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "clubbook/platform/error_messages.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kReadingFile = 140;

bool names_file(const ReportedProblem& p) {
  return p.report.subject != ErrorSubject::kNone && !p.report.texts.empty();
}

}  // namespace

ProblemCollector::ProblemCollector() {
  replaced_ = set_error_reporter([this](const ErrorReport& report) {
    problems_.push_back({report, table_name()});
    return 0;
  });
}

ProblemCollector::~ProblemCollector() {
  set_error_reporter(std::move(replaced_));
}

bool ProblemCollector::names(const std::string& file) const {
  return std::any_of(problems_.begin(), problems_.end(), [&file](const ReportedProblem& p) {
    return !p.report.texts.empty() && p.report.texts[0] == file;
  });
}

bool ProblemCollector::only_damaged_indexes() const {
  for (const ReportedProblem& p : problems_) {
    if (p.report.number != kReadingFile || p.report.subject != ErrorSubject::kIndex) return false;
  }
  return true;
}

// A table that could not be opened has its field names looked up all the same, each failing in
// its turn: once a file is named, the problems that name none follow from it.
void ProblemCollector::print_and_clear() {
  bool file_named = std::any_of(problems_.begin(), problems_.end(), names_file);
  for (const ReportedProblem& p : problems_) {
    if (file_named && !names_file(p)) continue;
    std::fprintf(stderr, "%s\n", problem_line(p).c_str());
  }
  std::fflush(stderr);
  problems_.clear();
}

std::string problem_line(const ReportedProblem& problem) {
  const ErrorReport& report = problem.report;
  const char* message = error_message(report.number);
  std::string line;
  std::size_t next = 0;
  if (!names_file(problem) && !problem.table.empty()) line = problem.table + ": ";
  if (!report.texts.empty()) {
    line += report.texts[0] + ": ";
    next = 1;
  }
  std::string text = message ? message : "Error";
  if (!text.empty() && text.back() == ':') text.pop_back();
  line += text;
  for (; next < report.texts.size(); ++next) line += ": " + report.texts[next];
  return line + " (error " + std::to_string(report.number) + ")";
}

}  // namespace cb
