// The walk of a games table over the report range, in its index order. Records numbered below
// the range and records numbered 0 are passed over; the first record above the range ends it.
#pragma once

#include <cstdint>

#include "clubbook/report/report_plain_numbers.h"
#include "clubbook/report/report_state.h"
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
// A template: the call of count_game per record is then made in place.
template <typename CountGame>
void range_scan_walk(ReportState& state, const ScanOrder& order, CountGame&& count_game) {
  if (order.table < 0) return;
  const ReportSettings& s = state.settings;
  FieldSpan key = field_span(order.key);
  while (!is_eof()) {
    state.current_key = static_cast<std::int16_t>(integer_of(key));
    if (state.current_key < s.range_start) {
      // below the range: passed over
    } else if (state.current_key > s.range_end) {
      break;
    } else if (state.current_key != 0) {
      count_game();
    }
    state.previous_key = state.current_key;
    skip(1);
  }
}

template <typename CountGame>
void range_scan(ReportState& state, const ScanOrder& order, CountGame&& count_game) {
  range_scan_position(order, state.settings);
  range_scan_walk(state, order, count_game);
}

}  // namespace cb
