// The four grading reports from their heading to the end on their device, without the options
// review that the menu actions show first. What they print with is passed in: the settings,
// the output they write into and the club's tables they read.
#pragma once

#include "clubbook/club/chess_tables.h"
#include "clubbook/report/report_output.h"
#include "clubbook/report/report_state.h"

namespace cb {

enum class ReportKind { kClubAnalysis, kClubSummary, kPersonalAnalysis, kPersonalSummary };

struct ReportRequest {
  ReportSettings settings;
  ReportOutput* output = nullptr;
  const ChessTables* tables = nullptr;  // open, their fields found
};

void run_club_analysis(const ReportRequest& request);
void run_club_summary(const ReportRequest& request);
void run_personal_analysis(const ReportRequest& request);
void run_personal_summary(const ReportRequest& request);
void run_report(ReportKind kind, const ReportRequest& request);

}  // namespace cb
