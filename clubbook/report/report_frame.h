// The frame every report runs on: the report window bound to the screen or the printer, the
// common heading, the line counter with its page breaks, and the end of the report.
#pragma once

#include "clubbook/report/report_runs.h"
#include "clubbook/report/report_state.h"

namespace cb {

// Clears the whole screen and defines the report window (23 rows of 121 columns).
int report_window_open();

// Takes the request's settings, binds the report window to the request's handle and prints
// the heading: the notice, the date and time, the user's name. Leaves CHESS2 selected.
void report_start(ReportState& state, const ReportRequest& request);

// Called after each counted game. Breaks the page once the line counter has passed the page
// length: on the screen with a prompt, on the printer with a form feed (after the paper-change
// pop-up when the pause flag is set). True when the page was broken.
bool page_check(ReportState& state);

// "Press a key to continue" on the next line, then waits for a key.
void report_prompt();

// Ends the report on its device (a last prompt, or a form feed; the printer is then closed),
// then takes the report window off the screen and frees it.
void report_end(ReportState& state);

// The paper-change prompt, on the screen whatever the device; waits for a key.
void printer_pause();

}  // namespace cb
