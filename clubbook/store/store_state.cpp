/*
 * Gives the expression code its view of the open tables and turns an evaluated index expression
 * into the fixed-width key stored in the index. The expression code reads record bytes through
 * record_buffer, so key_of can point a table at any record image for one evaluation. Selecting and
 * finding tables is passed on to the public store functions.
 */
#include "clubbook/store/store_state.h"

#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/store.h"

namespace cb {

bool StoreState::key_of(IndexState& index, const char* record, IndexKey* key) {
  TableState& owner = *tables[index.table];
  // The index's own table, which need not be the selected one, reads from this image during the
  // evaluation. The pointer is cleared before the null check, so no return leaves the table
  // reading a caller's block.
  owner.key_source = record;
  const char* value = expr_value(index.code);
  owner.key_source = nullptr;
  if (value == nullptr) return false;
  char type = expr_result_type();
  int length = expr_result_length();
  const int key_length = index.ndx->key_length();
  if (index.ndx->numeric()) {
    double number = 0;
    if (type == 'N') {
      std::memcpy(&number, value, sizeof number);
    } else if (type == 'D') {
      // Date keys are stored as numbers; a date that does not convert is reported and yields no
      // key.
      if (date_to_number(value, &number) == -1) {
        report_index_error(515, {index.ndx->name(), std::string(value, kStoredDateLength)});
        return false;
      }
    } else {
      report_index_error(360, {index.ndx->name()});
      return false;
    }
    std::memcpy(key->data(), &number, sizeof number);
    return true;
  }
  if (type != 'C') {
    report_index_error(360, {index.ndx->name()});
    return false;
  }
  // Keys are compared over their full length, so short values are blank-padded: with key length 8,
  // "SMITH" gets three blanks, and a 10-character value loses its last two.
  std::memset(key->data(), ' ', key_length);
  std::memcpy(key->data(), value, std::min(length, key_length));
  return true;
}

int StoreState::select_table(int reference) {
  return table_select(reference);
}

int StoreState::find_table(std::string_view name) {
  return table_find(name);
}

bool StoreState::find_field(std::string_view name, ExprField* out) {
  FieldRef field = field_ref(name);
  if (!field.valid()) return false;
  return field_info(field.table, field.field, out);
}

const char* StoreState::record_buffer(int reference) {
  TableState* t = table(reference);
  if (t == nullptr) return nullptr;
  return t->key_source != nullptr ? t->key_source : t->buffer.data();
}

int StoreState::field_offset(int reference, int field) {
  TableState* t = table(reference);
  if (t == nullptr || field < 0 || field >= static_cast<int>(t->dbf->fields().size())) return -1;
  return t->dbf->fields()[field].offset;
}

bool StoreState::field_info(int reference, int field, ExprField* out) {
  TableState* t = table(reference);
  if (t == nullptr || field < 0 || field >= static_cast<int>(t->dbf->fields().size())) {
    return false;
  }
  const DbfField& f = t->dbf->fields()[field];
  *out = {reference, field, f.type, f.width, f.decimals};
  return true;
}

double StoreState::record_number(int reference) {
  TableState* t = table(reference);
  return t == nullptr ? 0 : static_cast<double>(t->recno);
}

double StoreState::record_count(int reference) {
  TableState* t = table(reference);
  return t == nullptr ? 0 : static_cast<double>(t->dbf->record_count());
}

}  // namespace cb
