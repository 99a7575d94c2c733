// A small set of in-memory tables for the evaluator's tests: named tables of fields over one
// current record each, with the table store's errors for unknown fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clubbook/expr/expr_tables.h"

namespace cb::testing {

struct MemoryField {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

class MemoryTables : public ExprTables {
 public:
  // Adds a table with a blank record; returns its reference.
  int add_table(std::string name, std::vector<MemoryField> fields);
  // Writes a field's characters (blank padded or cut to the width) into the current record.
  void set(int table, std::string_view field, std::string_view text);
  void set_deleted(int table, bool deleted);
  void set_position(int table, double record_number, double record_count);

  int selected_table() override { return selected_; }
  int select_table(int table) override;
  int find_table(std::string_view name) override;
  bool find_field(std::string_view name, ExprField* out) override;
  const char* record_buffer(int table) override;
  int field_offset(int table, int field) override;
  bool field_info(int table, int field, ExprField* out) override;
  double record_number(int table) override;
  double record_count(int table) override;

 private:
  struct Table {
    std::string name;
    std::vector<MemoryField> fields;
    std::string record;
    double record_number = 1;
    double record_count = 0;
  };
  bool valid(int table) const { return table >= 0 && table < static_cast<int>(tables_.size()); }
  int field_index(int table, std::string_view name) const;

  std::vector<Table> tables_;
  int selected_ = -1;
};

}  // namespace cb::testing
