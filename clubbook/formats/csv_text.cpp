#include "clubbook/formats/csv_text.h"

#include <algorithm>

namespace cb {

namespace {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  std::vector<CsvRow> rows() {
    std::vector<CsvRow> rows;
    while (at_ < text_.size()) {
      if (at_line_end()) {  // an empty line
        skip_line_end();
        continue;
      }
      rows.push_back(row());
    }
    return rows;
  }

 private:
  bool at_line_end() const {
    return text_[at_] == '\n' ||
           (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
  }
  void skip_line_end() {
    if (text_[at_] == '\r') ++at_;
    ++at_;
    ++line_;
  }
  bool row_ends() const { return at_ >= text_.size() || at_line_end(); }

  CsvRow row() {
    CsvRow row;
    row.line = line_;
    for (;;) {
      std::string cell;
      bool quoted = at_ < text_.size() && text_[at_] == '"';
      std::string broken = quoted ? quoted_cell(cell) : plain_cell(cell);
      row.cells.push_back(std::move(cell));
      if (!broken.empty()) {
        row.broken = broken;
        row.broken_cell = row.cells.size() - 1;
        skip_rest_of_line();
        return row;
      }
      if (row_ends()) break;
      ++at_;  // the comma
    }
    if (at_ < text_.size()) skip_line_end();
    return row;
  }

  std::string plain_cell(std::string& cell) {
    while (!row_ends() && text_[at_] != ',') {
      if (text_[at_] == '"') return "a quote inside a cell that does not begin with one";
      cell += text_[at_++];
    }
    return "";
  }

  std::string quoted_cell(std::string& cell) {
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) return "quote not closed";
      char c = text_[at_++];
      if (c == '\n') ++line_;
      if (c != '"') {
        cell += c;
      } else if (at_ < text_.size() && text_[at_] == '"') {
        cell += '"';
        ++at_;
      } else {
        break;
      }
    }
    if (!row_ends() && text_[at_] != ',') return "text after the closing quote";
    return "";
  }

  void skip_rest_of_line() {
    while (at_ < text_.size() && !at_line_end()) ++at_;
    if (at_ < text_.size()) skip_line_end();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  long line_ = 1;
};

}  // namespace

std::string csv_field(const std::string& text) {
  auto plain = [](char c) { return c != ',' && c != '"' && c != '\r' && c != '\n'; };
  if (std::all_of(text.begin(), text.end(), plain)) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<CsvRow> csv_rows(std::string_view text) {
  return CsvReader(text).rows();
}

}  // namespace cb
