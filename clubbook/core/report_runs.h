// The four grading reports from the reading of the options record to the end on their
// device, without the options review that the menu actions show first.
#pragma once

namespace cb {

void run_club_analysis();
void run_club_summary();
void run_personal_analysis();
void run_personal_summary();

}  // namespace cb
