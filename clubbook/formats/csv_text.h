// CSV as RFC 4180 has it: cells separated by commas (or the semicolons or tabs a spreadsheet
// saves in some countries), rows by CR LF or LF, a cell in double quotes when it holds the
// separator, a quote (doubled inside) or a line end.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// A cell quoted as RFC 4180 asks when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text);

// A cell of a character field in a spreadsheet's CSV: csv_field, and a leading "'" where the
// text would be taken as a formula (it begins with =, +, -, @, a tab or a CR, after any "'" of
// its own), so a spreadsheet shows the text. Numbers are written with csv_field.
std::string csv_text_cell(const std::string& text);
// The text of such a cell read back: one leading "'" taken away where csv_text_cell put it.
std::string_view csv_text_unguarded(std::string_view cell);

struct CsvRow {
  long line = 0;  // the line the row begins on, from 1
  std::vector<std::string> cells;
  std::string broken;           // why the row's quoting is broken ("" when it is sound)
  std::size_t broken_cell = 0;  // the cell (from 0) where it broke
};

// The rows of a text read a chunk at a time, so that a file of any size takes the memory of a
// chunk and its longest row. An empty line is no row. A row whose quoting is broken (a quote
// inside an unquoted cell, text after a closing quote, a quote never closed) keeps the cells
// read before the fault and ends at the end of that line (of the text, for a quote never
// closed).
class CsvReader {
 public:
  // A separator of 0: the one of comma, semicolon and tab that the first line holds most often
  // outside quotes (a comma when it holds none).
  explicit CsvReader(std::streambuf& in, char separator = 0);

  // The next row; false at the end of the text.
  bool next(CsvRow* row);
  char separator() const { return separator_; }

 private:
  bool more(std::size_t ahead);  // whether the byte ahead of the read position is there
  char at(std::size_t ahead) const { return buffer_[at_ + ahead]; }
  bool at_line_end();
  void skip_line_end();
  bool row_ends();
  void read_row(CsvRow& row);
  std::string plain_cell(std::string& cell);
  std::string quoted_cell(std::string& cell);
  void skip_rest_of_line();
  char separator_of_first_line();

  std::streambuf& in_;
  char separator_;
  std::string buffer_;
  std::size_t at_ = 0;
  long line_ = 1;
};

// Every row of a text (a comma between cells).
std::vector<CsvRow> csv_rows(std::string_view text);

}  // namespace cb
