#include "clubbook/report/report_print.h"

#include <cstring>

#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

std::int16_t option_integer(FieldRef field) {
  return static_cast<std::int16_t>(field_integer(field));
}

template <typename T>
void override_with(T& setting, const std::optional<T>& value) {
  if (value) setting = *value;
}

}  // namespace

ReportSettings read_report_settings() {
  chess_tables_select_options();
  index_select(index_find("CH1"));
  seek_number(1);
  const OptionsFields& f = chess_tables().options;
  ReportSettings s;
  s.range_start = option_integer(f.from_no);
  s.range_end = option_integer(f.to_no);
  s.page_length = option_integer(f.page);
  s.pause = option_integer(f.pause);
  s.device = option_integer(f.reptype);
  const char* name = field_text(f.yourn);
  s.user_name.assign(name, strnlen(name, static_cast<std::size_t>(field_width(f.yourn))));
  s.movement = option_integer(f.movement);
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
