// Fuzz target for the CSV reader and the import's row check: any bytes read as CSV rows and
// checked against the club games' fields. Besides the sanitizers' checks: rows begin on lines in
// order; a sound row written again with csv_field reads back as the same cells; and every record
// image the check makes has the table's record length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/core/csv_import.h"
#include "clubbook/core/csv_text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

FieldDescriptor field(const char* name, char type, int width, int decimals = 0) {
  FieldDescriptor f;
  std::string(name).copy(f.name, sizeof f.name - 1);
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  return f;
}

const std::vector<FieldDescriptor>& club_fields() {
  static const std::vector<FieldDescriptor> fields = {
      field("PLAYER", 'N', 3),  field("NAME", 'C', 15),   field("GAME_NO", 'N', 3),
      field("DATE", 'D', 8),    field("EVENT", 'C', 12),  field("WHITE", 'C', 12),
      field("BLACK", 'C', 12),  field("GRADE", 'N', 4),   field("RESULT", 'N', 3, 1),
      field("MOVES", 'N', 2),   field("NOTES", 'C', 10)};
  return fields;
}
constexpr std::size_t kClubRecordLength = 1 + 3 + 15 + 3 + 8 + 12 + 12 + 12 + 4 + 3 + 2 + 10;

void check_written_again(const CsvRow& row) {
  if (!row.broken.empty() || (row.cells.size() == 1 && row.cells[0].empty())) return;
  std::string line;
  for (std::size_t i = 0; i < row.cells.size(); ++i) line += (i ? "," : "") + csv_field(row.cells[i]);
  std::vector<CsvRow> again = csv_rows(line + "\n");
  if (again.size() != 1 || again[0].cells != row.cells || !again[0].broken.empty()) {
    fuzz_fault("a row written again reads back otherwise");
  }
}

}  // namespace

int fuzz_csv(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<CsvRow> rows = csv_rows(text);
  long line = 0;
  for (const CsvRow& row : rows) {
    if (row.line <= line) fuzz_fault("rows out of line order");
    line = row.line;
    if (row.cells.empty()) fuzz_fault("a row without cells");
    check_written_again(row);
  }
  CheckedRows checked = check_csv_rows(text, club_fields());
  if (rows.size() > 1 && checked.records.size() > rows.size() - 1) fuzz_fault("more records than rows");
  for (const std::string& record : checked.records) {
    if (record.size() != kClubRecordLength) fuzz_fault("a record image of the wrong length");
    if (record[0] != ' ' && record[0] != '*') fuzz_fault("a record without its deletion mark");
  }
  return 0;
}

}  // namespace cb
