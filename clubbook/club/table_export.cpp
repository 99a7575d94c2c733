#include "clubbook/club/table_export.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

struct TableField {
  FieldRef ref;
  FieldDescriptor descriptor;
};

std::vector<TableField> table_fields() {
  std::vector<TableField> fields;
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef ref = field_ref_by_number(n);
    fields.push_back({ref, field_descriptor(ref)});
  }
  return fields;
}

void write_csv_header(std::ostream& out, const std::vector<TableField>& fields) {
  for (const TableField& f : fields) out << csv_field(f.descriptor.name) << ',';
  out << "deleted\n";
}

void write_csv_record(std::ostream& out, const std::vector<TableField>& fields) {
  for (const TableField& f : fields) {
    std::string text = exported_value(f.descriptor, field_stored_chars(f.ref));
    out << (f.descriptor.type == 'C' ? csv_text_cell(text) : csv_field(text)) << ',';
  }
  out << (is_deleted() ? "1" : "") << '\n';
}

// A number as JSON has it: whole or with its decimals; stored text that is no number (written
// by another program) stays text.
nlohmann::ordered_json json_number(const std::string& text) {
  char* end = nullptr;
  if (text.find('.') == std::string::npos) {
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0') return whole;
  } else {
    double value = std::strtod(text.c_str(), &end);
    if (*end == '\0') return value;
  }
  return text;
}

nlohmann::ordered_json json_value(const TableField& f) {
  std::string text = exported_value(f.descriptor, field_stored_chars(f.ref));
  char type = f.descriptor.type;
  if ((type == 'N' || type == 'F' || type == 'D') && text.empty()) return nullptr;
  if (type == 'N' || type == 'F') return json_number(text);
  return text;
}

nlohmann::ordered_json json_fields(const std::vector<TableField>& fields) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TableField& f : fields) {
    list.push_back({{"name", f.descriptor.name},
                    {"type", std::string(1, f.descriptor.type)},
                    {"length", f.descriptor.width},
                    {"decimals", f.descriptor.decimals}});
  }
  return list;
}

}  // namespace

bool export_table(std::ostream& out, int table, ExportFormat format) {
  table_select(table);
  std::vector<TableField> fields = table_fields();
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  if (format == ExportFormat::kCsv) write_csv_header(out, fields);
  long count = record_count();
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) != 0) return false;
    if (format == ExportFormat::kCsv) {
      write_csv_record(out, fields);
      continue;
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const TableField& f : fields) record[f.descriptor.name] = json_value(f);
    record["deleted"] = is_deleted() != 0;
    records.push_back(std::move(record));
  }
  if (format == ExportFormat::kJson) {
    nlohmann::ordered_json document = {
        {"table", table_name()}, {"fields", json_fields(fields)}, {"records", records}};
    out << document.dump(2) << '\n';
  }
  return true;
}

}  // namespace cb
