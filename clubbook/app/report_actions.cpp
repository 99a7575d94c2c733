/*
 * Runs each report in two steps: the options review, then print_report with the kind that belongs
 * to the chosen action.
 */
#include "clubbook/app/report_actions.h"

#include "clubbook/app/entry_screens.h"
#include "clubbook/app/main_menu.h"
#include "clubbook/app/report_window_output.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/window.h"

namespace cb {

void options_review() {
  // The running menu is only deactivated here, since menu_run still reads its items; its record is
  // freed after menu_run returns.
  take_off_current_window();
  chess_tables_select_options();
  edit_records(nullptr, options_edit_layout);
  // Acts on whichever window is current once editing has returned.
  take_off_current_window();
}

int club_analysis_report() {
  options_review();
  print_report(ReportKind::kClubAnalysis);
  return 0;
}

int club_summary_report() {
  options_review();
  print_report(ReportKind::kClubSummary);
  return 0;
}

int personal_analysis_report() {
  options_review();
  print_report(ReportKind::kPersonalAnalysis);
  return 0;
}

int personal_summary_report() {
  options_review();
  print_report(ReportKind::kPersonalSummary);
  return 0;
}

}  // namespace cb
