/*
 * Walks a table in index order and hands the records within the report range to a callback.
 * Positioning comes first, since the walk starts at whatever record is current.
 */
#include "clubbook/core/report_scan.h"

namespace cb {

void range_scan_position(const ScanOrder& order, const ReportSettings& settings) {
  table_select(order.table);
  index_select(order.index);
  go_top();
  double below_start = static_cast<double>(settings.range_start - 1);
  // A range start of 10 seeks 9; a start of 1 gives 0 and stays at the top.
  if (below_start > 0) seek_number(below_start);
}

void range_scan_walk(ReportState& state, const ScanOrder& order,
                     const std::function<void()>& count_game) {
  if (order.table < 0) return;
  const ReportSettings& s = state.settings;
  FieldSpan key = field_span(order.key);
  while (!is_eof()) {
    state.current_key = static_cast<std::int16_t>(span_integer(key));
    if (state.current_key < s.range_start) {
      // below the range: passed over
    } else if (state.current_key > s.range_end) {
      // Keys rise in index order, so no later record can be in range.
      break;
    } else if (state.current_key != 0) {
      count_game();
    }
    // Set after count_game, which can therefore still compare this key with the one before,
    // passed-over records included.
    state.previous_key = state.current_key;
    skip(1);
  }
}

void range_scan(ReportState& state, const ScanOrder& order,
                const std::function<void()>& count_game) {
  range_scan_position(order, state.settings);
  range_scan_walk(state, order, count_game);
}

}  // namespace cb
