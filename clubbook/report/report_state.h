// What one report run holds: where it writes, the settings read from the options record, the
// line counter, the tallies of the games scored so far, and the keys of the scan.
#pragma once

#include <cstdint>
#include <string>

#include "clubbook/club/game_score.h"
#include "clubbook/report/report_number_memo.h"
#include "clubbook/report/report_output.h"

namespace cb {

// The report device of the options record. Any other value prints to the screen without
// page control.
inline constexpr std::int16_t kDeviceScreen = 0;
inline constexpr std::int16_t kDevicePrinter = 1;

struct ReportSettings {
  std::int16_t range_start = 0;
  std::int16_t range_end = 0;
  std::int16_t page_length = 0;
  std::int16_t pause = 0;
  std::int16_t device = 0;
  std::string user_name;  // the field as stored, trailing blanks included
  std::int16_t movement = 0;
  bool page_breaks = true;  // false: no page break, whatever the page length
};

using ReportTallies = GradeTallies;

struct ReportState {
  explicit ReportState(ReportOutput& output) : output(output) {}

  ReportOutput& output;
  ReportSettings settings;
  std::int16_t line_counter = 0;
  ReportTallies tallies;
  std::int16_t current_key = 0;
  std::int16_t previous_key = 0;
  bool first_group = false;  // the first counted game has been met
  NumberMemo numbers;        // the results and grades read so far
};

}  // namespace cb
