// An import, read and checked a row at a time: the file's rows (CSV, the JSON of an export, or
// a player's PGN games) become record images, each is checked as the table's games must be to
// score right, and the sound ones are handed on in chunks, so that a file of any size takes the
// memory of a chunk. The command reads a file twice: once to check every row, and, when none
// was refused, again to write; the chunks' digests of the first reading make sure the second
// hands on the very records that were checked.
#pragma once

#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/formats/text_encoding.h"
#include "clubbook/store/store.h"

namespace cb {

// What is wrong with a row: "FIELD: what is wrong" on its line (no field: the row as a whole).
struct RowProblem {
  long line = 0;
  std::string field;
  std::string what;
};
using ProblemSink = std::function<void(const RowProblem&)>;

// A row turned into a record image: the deletion mark, then the fields.
struct ReadRecord {
  long line = 0;
  std::string image;
  std::string blank_grade_why;  // why GRADE is blank, when the file tells (a game without Elo)
};
// Takes each record of a reading; false stops it.
using RecordTaker = std::function<bool(ReadRecord&)>;

enum class ImportFormat { kCsv, kJson, kPgn };

struct ImportSettings {
  ImportFormat format = ImportFormat::kCsv;
  TextEncoding encoding = TextEncoding::kUtf8;
  DateOrder date_order = DateOrder::kDayFirst;
  int this_year = 0;                  // the year dates are checked against; 0: the clock's
  bool input_errors_allowed = false;  // rows taken as they are (a restore of an export)
  bool duplicates_allowed = false;
  std::string player;  // PGN: whose games
};

// A game of a PGN file that is not the player's or has no decided result.
struct LeftOutGame {
  long line = 0;
  std::string players;  // "White - Black" as the tags have them
  std::string reason;
};

struct ImportOutcome {
  long records = 0;     // sound records handed on
  long problems = 0;    // problems reported
  long empty_rows = 0;  // rows with no cell filled, skipped
  FoldedLetters folded;
  std::vector<LeftOutGame> left_out;
  bool stopped = false;  // the writer stopped the reading, or the file was not as first read
};

// Takes a chunk of sound records; false stops the reading.
using ChunkWriter = std::function<bool(const std::vector<std::string>& records)>;

struct TableFacts;

// One reading of a file into the selected table (whose facts, taken before the import, are
// given). Every problem goes to problems as it is found. With a writer, the sound records go to
// it in chunks; digests keeps each chunk's digest (first reading) or is what each chunk must
// match (second reading: a chunk that does not stops the reading before it is handed on).
struct ImportReading {
  const std::vector<FieldDescriptor>& fields;
  const TableFacts& facts;
  const ImportSettings& settings;
  ProblemSink problems;
  ChunkWriter writer;                             // empty: the records are only checked
  std::vector<std::uint64_t>* digests = nullptr;  // kept (first reading) or matched
  bool match_digests = false;
};
ImportOutcome read_import(std::streambuf& file, const ImportReading& reading);

// The records of each chunk handed on.
constexpr std::size_t kImportChunkRecords = 8192;

}  // namespace cb
