// The four grading reports from their heading to the end on their device, without the options
// review that the menu actions show first. What they print with is passed in: the settings,
// the handle that receives the stream and the report window that carries it.
#pragma once

#include "clubbook/report/report_state.h"

namespace cb {

enum class ReportKind { kClubAnalysis, kClubSummary, kPersonalAnalysis, kPersonalSummary };

struct ReportRequest {
  ReportSettings settings;
  int handle = -1;  // the DOS handle of the stream: 1 (the screen, or standard output) or 4
  int window = -1;  // from report_window_open
};

void run_club_analysis(const ReportRequest& request);
void run_club_summary(const ReportRequest& request);
void run_personal_analysis(const ReportRequest& request);
void run_personal_summary(const ReportRequest& request);
void run_report(ReportKind kind, const ReportRequest& request);

}  // namespace cb
