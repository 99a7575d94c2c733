// The main menu's four report actions. Each takes the menu off the screen, shows the options
// record for change, prints its report on the screen or the printer, and frees its windows;
// the menu is built again afterwards. The result is always 0.
#pragma once

namespace cb {

int club_analysis_report();
int club_summary_report();
int personal_analysis_report();
int personal_summary_report();

// Takes the main menu off the screen and frees it, then shows the options record on its edit
// screen so that the user can change the range, the page length, the device and the
// movement before the report reads them.
void options_review();

}  // namespace cb
