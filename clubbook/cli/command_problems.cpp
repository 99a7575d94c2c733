#include "clubbook/cli/command_problems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "clubbook/platform/error_messages.h"
#include "clubbook/store/dbf_table.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kReadingFile = 140;
constexpr int kNotAnIndex = 320;
constexpr int kKeyChanged = 360;

bool ends_with(const std::string& text, const char* end) {
  std::size_t length = std::strlen(end);
  return text.size() > length && text.compare(text.size() - length, length, end) == 0;
}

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
  return std::all_of(problems_.begin(), problems_.end(), [](const ReportedProblem& p) {
    return names_damaged_index(p) || names_mended_table(p);
  });
}

// A part record after a table's last one, which its opening cut off.
bool names_mended_table(const ReportedProblem& p) {
  const ErrorReport& r = p.report;
  return r.number == kReadingFile && r.subject == ErrorSubject::kTable && r.texts.size() == 2 &&
         ends_with(r.texts[1], kDbfTailCutText);
}

// The damage of an index file that its opening found and kept the file open for a rebuild:
// unreadable (140), no index header (320), a key that does not fit (360).
bool names_damaged_index(const ReportedProblem& p) {
  const ErrorReport& r = p.report;
  bool damage = r.number == kReadingFile || r.number == kNotAnIndex || r.number == kKeyChanged;
  return damage && r.subject == ErrorSubject::kIndex && !r.texts.empty() &&
         index_find(r.texts[0]) >= 0;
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
