/*
 * Places the games table where range_scan_walk is to start.
 */
#include "clubbook/report/report_scan.h"

namespace cb {

void range_scan_position(const ScanOrder& order, const ReportSettings& settings) {
  table_select(order.table);
  index_select(order.index);
  go_top();
  // A range start of 10 seeks 9, while 1 gives 0 and stays at the top.
  double below_start = static_cast<double>(settings.range_start - 1);
  if (below_start > 0) seek_number(below_start);
}

}  // namespace cb
