// The walk of a games table over the report range, in its index order. Records numbered below
// the range and records numbered 0 are passed over; the first record above the range ends it.
#pragma once

#include <functional>

#include "clubbook/core/report_state.h"
#include "clubbook/store/store.h"

namespace cb {

struct ScanOrder {
  int table = -1;
  int index = -1;
  FieldRef key;  // the number the index orders by
};

// Selects the table and its order and goes to the top, or to the first record numbered at
// least one below the range start when that number is above 0.
void range_scan_position(const ScanOrder& order, const ReportSettings& settings);

// From the position reached, calls count_game for each record in the range (the key is then
// in state.current_key) and moves on until the range or the table ends. A table that could not
// be opened has no records: its field references then name fields of another table.
void range_scan_walk(ReportState& state, const ScanOrder& order,
                     const std::function<void()>& count_game);

void range_scan(ReportState& state, const ScanOrder& order,
                const std::function<void()>& count_game);

}  // namespace cb
