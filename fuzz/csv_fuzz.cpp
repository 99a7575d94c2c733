// Fuzz target for the CSV reader and the import's row check: any bytes read as CSV rows and
// checked against the club games' fields. Besides the sanitizers' checks: rows begin on lines in
// order; a sound row written again with csv_field reads back as the same cells; and every record
// image the check makes has the table's record length.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/csv_import.h"
#include "clubbook/formats/csv_text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

const std::vector<FieldDescriptor>& club_fields() {
  static const std::vector<FieldDescriptor> fields = fuzz_field_descriptors(club_games_layout());
  return fields;
}

void check_written_again(const CsvRow& row) {
  if (!row.broken.empty() || (row.cells.size() == 1 && row.cells[0].empty())) return;
  std::string line;
  for (std::size_t i = 0; i < row.cells.size(); ++i)
    line += (i ? "," : "") + csv_field(row.cells[i]);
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
  // The check reads the text after a byte-order mark, with the header line's separator, which
  // may split it into other rows.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view body = text.substr(0, kByteOrderMark.size()) == kByteOrderMark
                              ? text.substr(kByteOrderMark.size())
                              : text;
  std::stringbuf in{std::string(body)};
  CsvReader reader(in);
  rows.clear();
  for (CsvRow row; reader.next(&row);) rows.push_back(std::move(row));
  if (checked.records.size() + (rows.empty() ? 0 : 1) > rows.size()) {
    fuzz_fault("more records than rows");
  }
  for (const std::string& record : checked.records) {
    if (record.size() != fuzz_record_length(club_fields()))
      fuzz_fault("a record image of the wrong length");
    if (record[0] != ' ' && record[0] != '*') fuzz_fault("a record without its deletion mark");
  }
  return 0;
}

}  // namespace cb
