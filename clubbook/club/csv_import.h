// CSV rows checked against a table's fields and turned into record images, every row before
// any is added. The header names the columns by field name (any case, any order, any subset,
// and "deleted"); a field without a column is blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clubbook/store/store.h"

namespace cb {

// What is wrong with a row: "FIELD: what is wrong" on its line.
struct RowProblem {
  long line = 0;
  std::string field;
  std::string what;
};

struct CheckedRows {
  std::vector<std::string> records;  // record images: the deletion mark, then the fields
  std::vector<RowProblem> problems;  // every one found; no record may be added when any is
};

CheckedRows check_csv_rows(std::string_view text, const std::vector<FieldDescriptor>& fields);

// The fields of the selected table.
std::vector<FieldDescriptor> selected_table_fields();

}  // namespace cb
