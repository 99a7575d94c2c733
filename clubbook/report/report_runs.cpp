/*
 * Hands the request unchanged to the run function of its kind; a value outside the four kinds
 * matches no case and prints nothing.
 */
#include "clubbook/report/report_runs.h"

namespace cb {

void run_report(ReportKind kind, const ReportRequest& request) {
  switch (kind) {
    case ReportKind::kClubAnalysis:
      return run_club_analysis(request);
    case ReportKind::kClubSummary:
      return run_club_summary(request);
    case ReportKind::kPersonalAnalysis:
      return run_personal_analysis(request);
    case ReportKind::kPersonalSummary:
      return run_personal_summary(request);
  }
}

}  // namespace cb
