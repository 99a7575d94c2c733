// The rows of a spreadsheet's CSV file (as export writes it, or as a spreadsheet saves it) as
// record images of a table. The header names the columns by field name (any case, any order,
// any subset, and "deleted"); a field without a column is blank. The separator (comma,
// semicolon or tab) is the header line's. A character cell that export guarded against being
// taken for a formula ("'=...") loses its guard again.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/club/import_rows.h"
#include "clubbook/store/store.h"

namespace cb {

// Hands each sound row's record to take (a row with a problem is reported, not handed on). A
// row with no cell filled is skipped (counted in outcome) unless input errors are allowed.
void csv_records(std::streambuf& text, const std::vector<FieldDescriptor>& fields,
                 const ImportSettings& settings, const ValueReading& reading,
                 const ProblemSink& problems, ImportOutcome& outcome, const RecordTaker& take);

// Every row of a UTF-8 text checked, with the records of the sound ones (for tests and fuzzing).
struct CheckedRows {
  std::vector<std::string> records;
  std::vector<RowProblem> problems;
};
CheckedRows check_csv_rows(std::string_view text, const std::vector<FieldDescriptor>& fields);

// The fields of the selected table.
std::vector<FieldDescriptor> selected_table_fields();

}  // namespace cb
