// CSV as RFC 4180 has it: cells separated by commas, rows by CR LF or LF, a cell in double
// quotes when it holds a comma, a quote (doubled inside) or a line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// A cell quoted as RFC 4180 asks when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text);

struct CsvRow {
  long line = 0;  // the line the row begins on, from 1
  std::vector<std::string> cells;
  std::string broken;           // why the row's quoting is broken ("" when it is sound)
  std::size_t broken_cell = 0;  // the cell (from 0) where it broke
};

// Every row of the text; an empty line is no row. A row whose quoting is broken (a quote
// inside an unquoted cell, text after a closing quote, a quote never closed) keeps the cells
// read before the fault and ends at the end of that line (of the text, for a quote never
// closed).
std::vector<CsvRow> csv_rows(std::string_view text);

}  // namespace cb
