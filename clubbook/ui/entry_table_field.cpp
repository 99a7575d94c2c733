// Entry fields and plain writes on the fields of a table's record buffer.
#include <algorithm>

#include "clubbook/expr/convert.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr int kLongestTableField = 256;

}  // namespace

int entry_add_for_field(int row, int col, FieldRef field) {
  char type = field_type(field);
  char* place = field_raw(field);
  if (type == 'M' || !place) return -1;
  if (type == 'F') type = 'N';
  int ref = -1;
  switch (type) {
    case 'L':
      // Kept as the letter itself in the record, so it is edited as text under "L".
      ref = entry_add_text(row, col, place);
      entry_set_picture("L");
      break;
    case 'N':
      ref = entry_add_numeric(row, col, place);
      break;
    case 'D':
      return entry_add_date(row, col, place);
    default:
      ref = entry_add_text(row, col, place);
  }
  if (EntryField* f = entry_field_record(ref)) {
    f->width = f->data_length = std::min(field_width(field), kLongestTableField);
    f->decimals = field_decimals(field);
  }
  return ref;
}

void window_write_field(int row, int col, FieldRef field) {
  const char* place = field_raw(field);
  if (!place) return;
  switch (field_type(field)) {
    case 'C':
    case 'F':
    case 'L':
    case 'N':
      window_write_text(row, col, place, field_width(field));
      break;
    case 'D':
      window_write_string(row, col, date_format(place, "DD/MM/YY"));
      break;
    default:
      break;
  }
}

}  // namespace cb
