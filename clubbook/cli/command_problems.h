// The command line's error reporter: every failure the store, the evaluator and the
// conversions report is kept (no window, no key wait) and printed on standard error as one
// line naming its file: "CHESS2.DBF: Opening File (error 120)".
#pragma once

#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"

namespace cb {

struct ReportedProblem {
  ErrorReport report;
  std::string table;  // the table selected when it was reported ("" for none)
};

class ProblemCollector {
 public:
  ProblemCollector();  // installs itself as the error reporter
  ~ProblemCollector();
  ProblemCollector(const ProblemCollector&) = delete;
  ProblemCollector& operator=(const ProblemCollector&) = delete;

  bool any() const { return !problems_.empty(); }
  // Whether every problem so far is the damage of an index file found at its opening, which
  // a reindex mends, or a part record after a table's last one that the opening cut off.
  bool only_damaged_indexes() const;
  // Prints each problem on standard error and forgets them; once a file is named, the problems
  // that name none (the field look-ups of a table that did not open) are left out.
  void print_and_clear();
  void clear() { problems_.clear(); }
  const std::vector<ReportedProblem>& problems() const { return problems_; }
  // Whether a problem so far names the file ("CH2.NDX").
  bool names(const std::string& file) const;

 private:
  std::vector<ReportedProblem> problems_;
  ErrorReporter replaced_;
};

// Whether the problem is the damage of an index file found at its opening, which a reindex
// mends (the file is kept open for it).
bool names_damaged_index(const ReportedProblem& problem);
bool names_mended_table(const ReportedProblem& problem);

// "FILE: Message: more (error N)"; a problem that names no table or index file (a field or a
// key expression that does not fit its table) is given the name of the table it was met in.
std::string problem_line(const ReportedProblem& problem);

}  // namespace cb
