// A key expression that is nothing but one numeric field of its table: its keys are read
// straight from the record bytes (a rebuild and the check do so for every record; running the
// evaluator for each was most of their work). The number is the evaluator's for that field:
// its characters, with the point put in its place when the field has decimals, read by
// text_to_double over the field's width.
#pragma once

#include <cstring>
#include <optional>

#include "clubbook/expr/convert.h"
#include "clubbook/store/store_state.h"

namespace cb {

struct NumericFieldKey {
  int offset = 0;
  int width = 0;
  int decimals = 0;

  double of(const char* image) const {
    char text[kLongestField];
    std::memcpy(text, image + offset, static_cast<std::size_t>(width));
    if (decimals > 0 && decimals < width) text[width - decimals - 1] = '.';
    return text_to_double(text, width);
  }
  // dBASE's are at most 19 wide; a wider field's keys come from the evaluator
  static constexpr int kLongestField = 32;
};

// The field, when the index's key expression is one numeric field of its table (letter case
// and surrounding blanks aside).
std::optional<NumericFieldKey> lone_numeric_field(const TableState& table, const IndexState& index);

}  // namespace cb
