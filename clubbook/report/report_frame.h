// The frame every report runs on: the report's output, the common heading, the line counter
// with its page breaks, and the end of the report.
#pragma once

#include "clubbook/report/report_runs.h"
#include "clubbook/report/report_state.h"

namespace cb {

// The report window: rows 1 to 23, columns 0 to 120 of the screen; a printed line is as wide.
inline constexpr int kReportWindowTop = 1;
inline constexpr int kReportWindowLeft = 0;
inline constexpr int kReportWindowBottom = 23;
inline constexpr int kReportWindowRight = 120;
inline constexpr int kReportWidth = kReportWindowRight - kReportWindowLeft + 1;

// Takes the request's settings and prints the heading: the notice, the date and time, the
// user's name. Leaves the games table of the club selected.
void report_start(ReportState& state, const ReportRequest& request);

// Called after each counted game. Breaks the page once the line counter has passed the page
// length: on the screen with a prompt, on the printer with a form feed (after the paper-change
// pop-up when the pause flag is set). True when the page was broken.
bool page_check(ReportState& state);

// "Press a key to continue" on the next line, then waits for a key.
void report_prompt(ReportState& state);

// Ends the report on its device (a last prompt, or a form feed), then ends its output.
void report_end(ReportState& state);

}  // namespace cb
