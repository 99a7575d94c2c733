/*
 * Keeps each table as a list of fields and one record string, whose first byte is the deletion
 * mark and whose fields follow in order without gaps. The evaluator finds a table or field by
 * name, then reads the record through its buffer and offsets. Lookups of bare fields go to the
 * selected table.
 */
#include "clubbook/expr/tests/memory_tables.h"

#include <algorithm>
#include <utility>

#include "clubbook/platform/error_report.h"

namespace cb::testing {

int MemoryTables::add_table(std::string name, std::vector<MemoryField> fields) {
  Table table{std::move(name), std::move(fields), {}};
  // Starts at 1 for the deletion mark. CHESS1, with its single one-character field, gets a record
  // of 2 bytes.
  int length = 1;
  for (const MemoryField& f : table.fields) length += f.width;
  table.record.assign(static_cast<std::size_t>(length), ' ');
  tables_.push_back(std::move(table));
  selected_ = static_cast<int>(tables_.size()) - 1;
  return selected_;
}

int MemoryTables::field_index(int table, std::string_view name) const {
  const std::vector<MemoryField>& fields = tables_[table].fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The table and field must exist, as the index is used directly. Text goes in from the left, so
// callers align numbers themselves, as in "  12" for a width of 4. The replacement is as long as
// the field, which keeps later offsets right.
void MemoryTables::set(int table, std::string_view field, std::string_view text) {
  int index = field_index(table, field);
  int width = tables_[table].fields[index].width;
  std::string padded(text.substr(0, static_cast<std::size_t>(width)));
  padded.resize(static_cast<std::size_t>(width), ' ');
  tables_[table].record.replace(static_cast<std::size_t>(field_offset(table, index)), padded.size(),
                                padded);
}

void MemoryTables::set_deleted(int table, bool deleted) {
  tables_[table].record[0] = deleted ? '*' : ' ';
}

void MemoryTables::set_position(int table, double record_number, double record_count) {
  tables_[table].record_number = record_number;
  tables_[table].record_count = record_count;
}

int MemoryTables::select_table(int table) {
  // Hands back the previous selection so that a caller can restore it.
  return std::exchange(selected_, table);
}

int MemoryTables::find_table(std::string_view name) {
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    if (tables_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Reports 240 when no table is selected and 270, with the name, when the field is unknown; out is
// left untouched in both cases.
bool MemoryTables::find_field(std::string_view name, ExprField* out) {
  if (!valid(selected_)) {
    report_error(240);
    return false;
  }
  int index = field_index(selected_, name);
  if (index < 0) {
    report_error(270, {name});
    return false;
  }
  return field_info(selected_, index, out);
}

const char* MemoryTables::record_buffer(int table) {
  // Points into the table's own string, so adding another table can invalidate it.
  return valid(table) ? tables_[table].record.data() : nullptr;
}

// In CHESS2 the field DATE has index 2 and starts at 1 + 4 + 6 = 11.
int MemoryTables::field_offset(int table, int field) {
  int offset = 1;
  for (int i = 0; i < field; ++i) offset += tables_[table].fields[i].width;
  return offset;
}

bool MemoryTables::field_info(int table, int field, ExprField* out) {
  if (!valid(table) || field < 0 || field >= static_cast<int>(tables_[table].fields.size())) {
    return false;
  }
  const MemoryField& f = tables_[table].fields[field];
  *out = ExprField{table, field, f.type, f.width, f.decimals};
  return true;
}

double MemoryTables::record_number(int table) {
  return valid(table) ? tables_[table].record_number : 0;
}

double MemoryTables::record_count(int table) {
  return valid(table) ? tables_[table].record_count : 0;
}

}  // namespace cb::testing
