// A table's records written out for spreadsheets and scripts, in record-number order with the
// deleted ones, as CSV (a header of the field names and a last column "deleted", RFC 4180
// quoting, LF) or JSON (the table's name, its fields, and each record with "deleted").
#pragma once

#include <ostream>

namespace cb {

enum class ExportFormat { kCsv, kJson };

// The table's records; false when one of them could not be read (the store has reported it).
bool export_table(std::ostream& out, int table, ExportFormat format);

}  // namespace cb
