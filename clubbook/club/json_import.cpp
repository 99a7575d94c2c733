/*
 * Turns a table's JSON into record images, one record at a time. The JSON reader calls record_of,
 * which finds the slot of each name, passes the value to RecordCells as the text a CSV cell would
 * hold, and gives the finished image to take. One RecordCells serves the whole run and is started
 * afresh for each record, so a record must be finished before the next one starts.
 */
#include "clubbook/club/json_import.h"

#include <map>

#include "clubbook/club/record_cells.h"
#include "clubbook/formats/json_records.h"

namespace cb {

namespace {

// A cell's value as the text a CSV cell would hold.
std::string cell_text(const JsonCell& cell, std::size_t slot) {
  switch (cell.kind) {
    case JsonCell::Kind::kText:
    case JsonCell::Kind::kNumber:
      return cell.text;
    case JsonCell::Kind::kTrue:
      // The deleted mark is "1" or blank, where a field gets the word itself.
      return slot == RecordCells::kDeleted ? "1" : "true";
    case JsonCell::Kind::kFalse:
      return slot == RecordCells::kDeleted ? "" : "false";
    case JsonCell::Kind::kNull:
    case JsonCell::Kind::kNested:
      return "";
  }
  return "";
}

}  // namespace

void json_records(std::streambuf& text, const std::vector<FieldDescriptor>& fields,
                  const ImportSettings& settings, const ValueReading& reading,
                  const ProblemSink& problems, ImportOutcome& outcome, const RecordTaker& take) {
  RecordCells cells(fields, reading, problems);
  std::map<std::string, std::size_t> slots;  // each name looked up (and reported) once
  auto record_of = [&](JsonRecord& json) {
    cells.start(json.line);
    bool sound = true;
    for (const JsonCell& cell : json.cells) {
      auto found = slots.find(cell.name);
      if (found == slots.end())
        found = slots.emplace(cell.name, cells.slot(cell.name, json.line)).first;
      std::size_t slot = found->second;
      if (cell.kind == JsonCell::Kind::kNested) {
        problems(
            {json.line, cells.shown_name(slot, cell.name), "a list or an object, not a value"});
        // Keeps the record from being handed on or counted as empty, while its other cells are
        // still read.
        sound = false;
        continue;
      }
      cells.cell(slot, cell.name, cell_text(cell, slot));
    }
    if (!cells.filled() && sound && !settings.input_errors_allowed) {
      ++outcome.empty_rows;
      return true;
    }
    ReadRecord record;
    record.line = json.line;
    // finish comes first in the test, so a record with a nested value is still finished before it
    // is dropped.
    if (!cells.finish(&record.image) || !sound) return true;
    return take(record);
  };
  JsonReading read = read_json_records(text, record_of);
  if (!read.problem.empty()) problems({read.problem_line, "", read.problem});
}

}  // namespace cb
