// Fuzz target for the JSON import: any bytes read as the JSON of an export and turned into
// record images of the club games' fields. Besides the sanitizers' checks: records come on lines
// in order, inside the text; every record image has the table's record length and its deletion
// mark; a problem names a line inside the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/json_import.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

const std::vector<FieldDescriptor>& club_fields() {
  static const std::vector<FieldDescriptor> fields = fuzz_field_descriptors(club_games_layout());
  return fields;
}

}  // namespace

int fuzz_json(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  std::stringbuf in{text};
  ImportSettings settings;
  ValueReading reading;
  reading.this_year = 2000;
  ImportOutcome outcome;
  long line = 0;
  json_records(
      in, club_fields(), settings, reading,
      [&](const RowProblem& p) {
        if (p.line < 1 || p.line > lines) fuzz_fault("a problem off the text");
      },
      outcome,
      [&](ReadRecord& record) {
        if (record.line < line || record.line > lines) fuzz_fault("records out of line order");
        line = record.line;
        if (record.image.size() != fuzz_record_length(club_fields()))
          fuzz_fault("a record image of the wrong length");
        if (record.image[0] != ' ' && record.image[0] != '*')
          fuzz_fault("a record without its deletion mark");
        return true;
      });
  return 0;
}

}  // namespace cb
