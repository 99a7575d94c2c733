// The records of a table as `export --format json` writes them ({"table": ..., "fields": [...],
// "records": [{"FIELD": value, ..., "deleted": false}, ...]}), read one record at a time, so
// that a file of any size takes the memory of one record. Each record keeps the line its "{"
// is on, for the messages.
#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <vector>

namespace cb {

struct JsonCell {
  enum class Kind { kText, kNumber, kNull, kTrue, kFalse, kNested };
  std::string name;
  Kind kind = Kind::kNull;
  std::string text;  // a string's text, or a number as the file writes it
};

struct JsonRecord {
  long line = 0;
  std::vector<JsonCell> cells;
};

struct JsonReading {
  std::string problem;  // why the file cannot be read as such a document ("" when it can)
  long problem_line = 0;
  bool stopped = false;  // take asked to stop
};

// Hands each record to take, which returns false to stop the reading.
JsonReading read_json_records(std::streambuf& in, const std::function<bool(JsonRecord&)>& take);

}  // namespace cb
