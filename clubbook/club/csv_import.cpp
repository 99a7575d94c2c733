#include "clubbook/club/csv_import.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "clubbook/formats/csv_text.h"
#include "clubbook/club/field_values.h"

namespace cb {

namespace {

constexpr const char* kDeletedColumn = "DELETED";
constexpr std::size_t kDeletedSlot = static_cast<std::size_t>(-1);
constexpr std::size_t kUnknownSlot = static_cast<std::size_t>(-2);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// What each column holds: a field (by its place in the table) or the deletion mark.
struct Columns {
  std::vector<std::size_t> slots;
  std::vector<std::string> names;  // as the header wrote them
};

std::optional<std::size_t> field_slot(const std::vector<FieldDescriptor>& fields,
                                      const std::string& name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (upper(fields[i].name) == name) return i;
  }
  return std::nullopt;
}

Columns read_header(const CsvRow& header, const std::vector<FieldDescriptor>& fields,
                    std::vector<RowProblem>& problems) {
  Columns columns;
  if (!header.broken.empty()) problems.push_back({header.line, "header", header.broken});
  for (const std::string& cell : header.cells) {
    std::string name = upper(cell);
    std::optional<std::size_t> slot =
        name == kDeletedColumn ? std::optional(kDeletedSlot) : field_slot(fields, name);
    std::string shown = slot && *slot < fields.size() ? std::string(fields[*slot].name) : cell;
    if (!slot) {
      problems.push_back({header.line, shown, "no such field in the table"});
    } else if (std::find(columns.slots.begin(), columns.slots.end(), *slot) !=
               columns.slots.end()) {
      problems.push_back({header.line, shown, "a second column of that name"});
    }
    columns.slots.push_back(slot.value_or(kUnknownSlot));
    columns.names.push_back(shown);
  }
  return columns;
}

std::string blank_record(const std::vector<FieldDescriptor>& fields) {
  std::size_t length = 1;
  for (const FieldDescriptor& f : fields) length += static_cast<std::size_t>(f.width);
  return std::string(length, ' ');
}

std::size_t field_offset(const std::vector<FieldDescriptor>& fields, std::size_t slot) {
  std::size_t offset = 1;
  for (std::size_t i = 0; i < slot; ++i) offset += static_cast<std::size_t>(fields[i].width);
  return offset;
}

// The row's record image, or its problems.
void check_row(const CsvRow& row, const Columns& columns,
               const std::vector<FieldDescriptor>& fields, CheckedRows& checked) {
  std::size_t problems_before = checked.problems.size();
  auto problem = [&](const std::string& field, const std::string& what) {
    checked.problems.push_back({row.line, field, what});
  };
  if (!row.broken.empty()) {  // the cells read are not the row's: they are not checked
    problem(row.broken_cell < columns.names.size() ? columns.names[row.broken_cell] : "row",
            row.broken);
    return;
  }
  if (row.cells.size() > columns.slots.size()) {
    problem("row", std::to_string(row.cells.size()) + " cells, the header has " +
                       std::to_string(columns.slots.size()));
  }
  std::string record = blank_record(fields);
  std::size_t cells = std::min(row.cells.size(), columns.slots.size());
  for (std::size_t i = 0; i < cells; ++i) {
    const std::string& value = row.cells[i];
    std::size_t slot = columns.slots[i];
    if (slot == kDeletedSlot) {
      if (value == "1")
        record[0] = '*';
      else if (!value.empty() && value != "0")
        problem(columns.names[i], "1 or empty, not " + value);
      continue;
    }
    if (slot == kUnknownSlot) continue;  // reported with the header
    std::string stored, why;
    if (!stored_value(fields[slot], value, &stored, &why)) {
      problem(columns.names[i], why);
      continue;
    }
    record.replace(field_offset(fields, slot), stored.size(), stored);
  }
  if (checked.problems.size() == problems_before) checked.records.push_back(std::move(record));
}

}  // namespace

CheckedRows check_csv_rows(std::string_view text, const std::vector<FieldDescriptor>& fields) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  CheckedRows checked;
  std::vector<CsvRow> rows = csv_rows(text);
  if (rows.empty()) {
    checked.problems.push_back({1, "header", "no header line naming the columns"});
    return checked;
  }
  Columns columns = read_header(rows.front(), fields, checked.problems);
  for (std::size_t i = 1; i < rows.size(); ++i) check_row(rows[i], columns, fields, checked);
  return checked;
}

std::vector<FieldDescriptor> selected_table_fields() {
  std::vector<FieldDescriptor> fields;
  for (int n = 1; n <= field_count(); ++n)
    fields.push_back(field_descriptor(field_ref_by_number(n)));
  return fields;
}

}  // namespace cb
