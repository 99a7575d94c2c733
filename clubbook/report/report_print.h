// The settings a report prints with: those of the options record, where the command line may
// put values of its own in place of some of them.
#pragma once

#include <cstdint>
#include <optional>

#include "clubbook/report/report_output.h"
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
};

// The options record's settings (the first record with OPTION 1 in CH1 order); with no such
// record every setting reads as 0 and the name as blanks.
ReportSettings read_report_settings();

// read_report_settings with the overrides in place of what they name.
ReportSettings report_settings(const ReportOverrides& overrides);

// The handle a device prints on: 4 (the printer) for device 1, else 1.
int report_device_handle(std::int16_t device);

// The report into the output, with the settings of the options record and the overrides, over
// the club's open tables.
void print_report_into(ReportOutput& output, ReportKind kind, const ReportOverrides& overrides);

}  // namespace cb
