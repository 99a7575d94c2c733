// What the evaluator needs from the table store, as a narrow interface so that the
// evaluator sits below the store: the store implements it and installs it at store_init.
#pragma once

#include <string_view>

namespace cb {

struct ExprField {
  int table = -1;  // table reference
  int field = -1;  // field number within the table, from 0
  char type = 0;   // C, N, F, D, L or M
  int width = 0;
  int decimals = 0;
};

class ExprTables {
 public:
  virtual ~ExprTables() = default;
  // The selected table (-1 for none), and a change of selection returning the previous one.
  virtual int selected_table() = 0;
  virtual int select_table(int table) = 0;
  // table_find: the reference of an open table by name, -1 when none.
  virtual int find_table(std::string_view name) = 0;
  // field_ref on the selected table; reports 240 or 270 itself and returns false on failure.
  virtual bool find_field(std::string_view name, ExprField* out) = 0;
  // The current record buffer of a table: byte 0 is the deletion mark, the fields follow.
  virtual const char* record_buffer(int table) = 0;
  // Offset of a field's characters within the record buffer.
  virtual int field_offset(int table, int field) = 0;
  // The description of a field by its reference (type, width and decimals, read at run time
  // for every field value); false when the table or the field is not there.
  virtual bool field_info(int table, int field, ExprField* out) = 0;
  virtual double record_number(int table) = 0;
  // record_count of a table (selects it for the count and restores the selection).
  virtual double record_count(int table) = 0;
};

// Installs the tables the evaluator reads (null: none). Returns the previous one.
ExprTables* expr_set_tables(ExprTables* tables);

}  // namespace cb
