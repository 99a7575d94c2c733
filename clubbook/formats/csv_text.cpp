/*
 * Writes single CSV cells and reads CSV rows from a stream buffer. The reader holds text in
 * buffer_ with at_ as its position: more fetches chunks until a byte is there, and has to succeed
 * before at looks at it. next skips empty lines and lets read_row collect the cells, each of which
 * stops at a separator or the row's end, or tells why its quoting is broken.
 */
#include "clubbook/formats/csv_text.h"

#include <algorithm>
#include <sstream>

namespace cb {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// The order settles ties in separator_of_first_line: the earlier one wins, so the comma comes
// first.
constexpr char kSeparators[] = {',', ';', '\t'};

bool formula_start(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether the text, after the "'"s it begins with, begins as a formula.
bool needs_guard(std::string_view text) {
  // Looking past the quotes keeps the guard reversible: the text '=1 is written as ''=1 and loses
  // one quote on reading, while 'abc needs no guard and is left as it is.
  std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && formula_start(text[first]);
}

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

std::string csv_text_cell(const std::string& text) {
  return csv_field(needs_guard(text) ? "'" + text : text);
}

std::string_view csv_text_unguarded(std::string_view cell) {
  if (cell.size() > 1 && cell[0] == '\'' && needs_guard(cell.substr(1))) cell.remove_prefix(1);
  return cell;
}

CsvReader::CsvReader(std::streambuf& in, char separator) : in_(in), separator_(separator) {}

bool CsvReader::more(std::size_t ahead) {
  while (at_ + ahead >= buffer_.size()) {
    char chunk[kChunk];
    std::streamsize got = in_.sgetn(chunk, kChunk);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

bool CsvReader::at_line_end() {
  // A CR counts only with an LF behind it; alone it is part of the cell.
  return at(0) == '\n' || (at(0) == '\r' && more(1) && at(1) == '\n');
}

void CsvReader::skip_line_end() {
  if (at(0) == '\r') ++at_;
  ++at_;
  ++line_;
}

bool CsvReader::row_ends() {
  return !more(0) || at_line_end();
}

char CsvReader::separator_of_first_line() {
  std::size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  for (std::size_t ahead = 0; more(ahead) && (quoted || at(ahead) != '\n'); ++ahead) {
    char c = at(ahead);
    // A doubled quote flips the state twice and so changes nothing. In "a;b",c,d only the two
    // commas are counted.
    if (c == '"') quoted = !quoted;
    for (int i = 0; i < 3 && !quoted; ++i) counts[i] += c == kSeparators[i];
  }
  int best = 0;
  for (int i = 1; i < 3; ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kSeparators[best];
}

bool CsvReader::next(CsvRow* row) {
  if (at_ > kChunk) {  // what is read is dropped, so the buffer holds a chunk and a row
    buffer_.erase(0, at_);
    at_ = 0;
  }
  if (separator_ == 0) separator_ = separator_of_first_line();
  while (more(0) && at_line_end()) skip_line_end();  // empty lines
  if (!more(0)) return false;
  *row = CsvRow();
  read_row(*row);
  return true;
}

void CsvReader::read_row(CsvRow& row) {
  // Taken before the cells are read, since line ends inside quotes move line_ on.
  row.line = line_;
  for (;;) {
    std::string cell;
    // After a final separator nothing may be left to read; an empty cell is still added, so "a,"
    // gives two cells.
    bool quoted = more(0) && at(0) == '"';
    std::string broken = quoted ? quoted_cell(cell) : plain_cell(cell);
    row.cells.push_back(std::move(cell));
    if (!broken.empty()) {
      row.broken = broken;
      row.broken_cell = row.cells.size() - 1;
      skip_rest_of_line();
      return;
    }
    if (row_ends()) break;
    ++at_;  // the separator
  }
  if (more(0)) skip_line_end();
}

std::string CsvReader::plain_cell(std::string& cell) {
  while (!row_ends() && at(0) != separator_) {
    if (at(0) == '"') return "a quote inside a cell that does not begin with one";
    cell += at(0);
    ++at_;
  }
  return "";
}

std::string CsvReader::quoted_cell(std::string& cell) {
  ++at_;
  for (;;) {
    if (!more(0)) return "quote not closed";
    char c = at(0);
    ++at_;
    if (c == '\n') ++line_;
    if (c != '"') {
      cell += c;
    } else if (more(0) && at(0) == '"') {
      cell += '"';
      ++at_;
    } else {
      break;
    }
  }
  if (!row_ends() && at(0) != separator_) return "text after the closing quote";
  return "";
}

void CsvReader::skip_rest_of_line() {
  while (more(0) && !at_line_end()) ++at_;
  if (more(0)) skip_line_end();
}

std::vector<CsvRow> csv_rows(std::string_view text) {
  std::stringbuf in{std::string(text)};
  CsvReader reader(in, ',');
  std::vector<CsvRow> rows;
  // next starts by giving the row fresh contents, so it can be filled again after being moved
  // from.
  for (CsvRow row; reader.next(&row);) rows.push_back(std::move(row));
  return rows;
}

}  // namespace cb
