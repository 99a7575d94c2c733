// Printing a report as the program does after the options review: the report window, the
// settings of the options record, then the report on the handle of its device. The command
// line puts its own values in place of some settings and its own handle in place of the
// device's.
#pragma once

#include <cstdint>
#include <optional>

#include "clubbook/report/report_runs.h"

namespace cb {

struct ReportOverrides {
  std::optional<std::int16_t> range_start;
  std::optional<std::int16_t> range_end;
  std::optional<std::int16_t> page_length;
  std::optional<bool> page_breaks;
  std::optional<std::int16_t> pause;
  std::optional<std::int16_t> device;
  std::optional<std::int16_t> movement;
  std::optional<int> handle;  // else the device's: the printer for device 1, else handle 1
};

// The options record's settings (the first record with OPTION 1 in CH1 order); with no such
// record every setting reads as 0 and the name as blanks.
ReportSettings read_report_settings();

// The handle a device prints on: 4 (the printer) for device 1, else 1.
int report_device_handle(std::int16_t device);

void print_report(ReportKind kind, const ReportOverrides& overrides = {});

}  // namespace cb
