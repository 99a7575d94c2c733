/*
 * Builds the settings of a report and starts it. The options record is read afresh for each
 * report, the overrides are laid over the copy, and the result goes to run_report with the output
 * and the club's tables. The record itself is not changed by an override.
 */
#include "clubbook/report/report_print.h"


#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_options.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

// Presence decides, not the value: an override of 0 or false still replaces the setting.
template <typename T>
void override_with(T& setting, const std::optional<T>& value) {
  if (value) setting = *value;
}

}  // namespace

// The table, the CH1 order and the seek must come in this sequence before options_in_buffer, which
// reads the record they reach. The page_breaks setting is not taken from the record and stays true
// unless overridden.
ReportSettings read_report_settings() {
  chess_tables_select_options();
  index_select(index_find("CH1"));
  seek_number(1);
  ClubOptions options = options_in_buffer();
  ReportSettings s;
  s.range_start = options.range_start;
  s.range_end = options.range_end;
  s.page_length = options.page_length;
  s.pause = options.pause;
  s.device = options.device;
  s.user_name = std::move(options.user_name);
  s.movement = options.movement;
  return s;
}

int report_device_handle(std::int16_t device) {
  return device == kDevicePrinter ? kHandlePrinter : kHandleStdout;
}

ReportSettings report_settings(const ReportOverrides& overrides) {
  ReportSettings s = read_report_settings();
  override_with(s.range_start, overrides.range_start);
  override_with(s.range_end, overrides.range_end);
  override_with(s.page_length, overrides.page_length);
  override_with(s.page_breaks, overrides.page_breaks);
  override_with(s.pause, overrides.pause);
  override_with(s.device, overrides.device);
  override_with(s.movement, overrides.movement);
  return s;
}

void print_report_into(ReportOutput& output, ReportKind kind, const ReportOverrides& overrides) {
  run_report(kind, {report_settings(overrides), &output, &chess_tables()});
}

}  // namespace cb
