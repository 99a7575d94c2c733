/*
 * Turns CSV text into record images in one pass: the header's names are resolved once to slots of
 * a RecordCells, then each row's cells go to those slots and the finished image goes to the taker.
 * The caller's problem sink must count into the same outcome it passes in, because a rise in that
 * count is how a wrong header is noticed. check_csv_rows runs this path over a string and gathers
 * both images and problems.
 */
#include "clubbook/club/csv_import.h"

#include <algorithm>
#include <sstream>

#include "clubbook/club/record_cells.h"
#include "clubbook/formats/csv_text.h"

namespace cb {

namespace {

struct Columns {
  std::vector<std::size_t> slots;
  std::vector<std::string> names;  // as the header wrote them
};

Columns read_header(const CsvRow& header, RecordCells& cells, const ProblemSink& problems) {
  Columns columns;
  if (!header.broken.empty()) problems({header.line, "header", header.broken});
  for (const std::string& name : header.cells) {
    std::size_t slot = cells.slot(name, header.line);
    // Names that match no field all share kUnknown, so they are not taken for duplicates of each
    // other.
    if (slot != RecordCells::kUnknown &&
        std::find(columns.slots.begin(), columns.slots.end(), slot) != columns.slots.end()) {
      problems({header.line, cells.shown_name(slot, name), "a second column of that name"});
    }
    // Pushed even for a bad name, so that position i in both lists stays the header's cell i.
    columns.slots.push_back(slot);
    columns.names.push_back(name);
  }
  return columns;
}

// The row's record, or false after its problems.
bool row_record(const CsvRow& row, const Columns& columns,
                const std::vector<FieldDescriptor>& fields, RecordCells& cells,
                const ProblemSink& problems, ReadRecord* record) {
  if (!row.broken.empty()) {  // the cells read are not the row's: they are not checked
    std::size_t at = row.broken_cell;
    problems(
        {row.line,
         at < columns.names.size() ? cells.shown_name(columns.slots[at], columns.names[at]) : "row",
         row.broken});
    return false;
  }
  bool sound = true;
  if (row.cells.size() > columns.slots.size()) {
    problems({row.line, "row",
              std::to_string(row.cells.size()) + " cells, the header has " +
                  std::to_string(columns.slots.size())});
    sound = false;
  }
  cells.start(row.line);
  // A row shorter than the header fills its first columns and leaves the others without a cell.
  std::size_t count = std::min(row.cells.size(), columns.slots.size());
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t slot = columns.slots[i];
    // The slot need not be a field's, so it is held against the field count before its type is
    // read.
    bool text = slot < fields.size() && fields[slot].type == 'C';
    std::string_view value = text ? csv_text_unguarded(row.cells[i]) : row.cells[i];
    cells.cell(slot, columns.names[i], value);
  }
  record->line = row.line;
  // finish comes first in the condition, so it also runs for a row already refused as too long.
  return cells.finish(&record->image) && sound;
}

}  // namespace

void csv_records(std::streambuf& text, const std::vector<FieldDescriptor>& fields,
                 const ImportSettings& settings, const ValueReading& reading,
                 const ProblemSink& problems, ImportOutcome& outcome, const RecordTaker& take) {
  CsvReader reader(text);
  CsvRow row;
  if (!reader.next(&row)) {
    problems({1, "header", "no header line naming the columns"});
    return;
  }
  RecordCells cells(fields, reading, problems);
  long before = outcome.problems;
  Columns columns = read_header(row, cells, problems);
  if (outcome.problems > before) return;  // rows under a header that is wrong say nothing true
  while (reader.next(&row)) {
    bool empty = std::all_of(row.cells.begin(), row.cells.end(),
                             [](const std::string& c) { return c.empty(); });
    // A broken row is not skipped even when its cells are all empty; it goes on to have its
    // problem reported.
    if (empty && row.broken.empty() && !settings.input_errors_allowed) {
      ++outcome.empty_rows;
      continue;
    }
    ReadRecord record;
    // A refused row does not end the import; a false from take does.
    if (row_record(row, columns, fields, cells, problems, &record) && !take(record)) return;
  }
}

CheckedRows check_csv_rows(std::string_view text, const std::vector<FieldDescriptor>& fields) {
  CheckedRows checked;
  std::stringbuf in{std::string(text)};
  Utf8Input utf8(in, TextEncoding::kUtf8);
  ImportSettings settings;
  ImportOutcome outcome;
  ValueReading reading;
  // A fixed year: 0 would read two-digit years by the clock, and the same text could give other
  // records later.
  reading.this_year = 2000;
  csv_records(
      utf8, fields, settings, reading,
      [&](const RowProblem& p) {
        ++outcome.problems;
        checked.problems.push_back(p);
      },
      outcome,
      [&](ReadRecord& r) {
        checked.records.push_back(r.image);
        return true;
      });
  return checked;
}

std::vector<FieldDescriptor> selected_table_fields() {
  std::vector<FieldDescriptor> fields;
  for (int n = 1; n <= field_count(); ++n)
    fields.push_back(field_descriptor(field_ref_by_number(n)));
  return fields;
}

}  // namespace cb
