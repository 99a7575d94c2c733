// The field operations: references by name or number, definitions, and the field's
// characters in the record buffer read as text, whole numbers, numbers and truth values.
#include <cctype>
#include <cstring>
#include <string>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {
namespace {

constexpr int kFieldNameLength = 10;
// The most characters field_text copies; with the closing NUL the shared copy needs room for 257.
constexpr int kTextCopyLength = 256;
constexpr int kIntegerDigits = 127;
constexpr int kNumberDigits = 49;

// Gives null both for a reference to no open table and for a field number outside that table. The
// table is handed back only on success.
const DbfField* field_of(FieldRef field, TableState** table = nullptr) {
  TableState* t = store_state().table(field.table);
  if (t == nullptr || field.field < 0 || field.field >= static_cast<int>(t->dbf->fields().size())) {
    return nullptr;
  }
  if (table != nullptr) *table = t;
  return &t->dbf->fields()[field.field];
}

// A field's definition and its characters in the record buffer, found with one look-up: the
// reads below run for every field of every record a report prints.
struct FieldInBuffer {
  const DbfField* definition = nullptr;
  char* raw = nullptr;
};

// The offset counts from the start of the record buffer, whose first character is the deletion
// mark. Both members are null when the reference names no field.
FieldInBuffer field_in_buffer(FieldRef field) {
  TableState* t = nullptr;
  const DbfField* f = field_of(field, &t);
  if (f == nullptr) return {};
  return {f, t->buffer.data() + f->offset};
}

// The name as field names are compared: upper case, up to a blank, at most 10 characters.
std::string field_name_key(std::string_view name) {
  std::string key;
  for (char c : name) {
    // Longer names are cut, not refused: customer_number becomes CUSTOMER_N. A name that starts
    // with a blank becomes empty.
    if (c == ' ' || c == 0 || key.size() == kFieldNameLength) break;
    key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return key;
}

}  // namespace

// Looks only in the selected table, with the wanted name and each field's name brought to the same
// form, and takes the first match. The result carries the table's number, so it still names this
// field after another table is selected.
FieldRef field_ref(std::string_view name) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) {
    report_error(240, {"When Calling 'f4ref()'"});
    return {};
  }
  std::string wanted = field_name_key(name);
  const auto& fields = t->dbf->fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (field_name_key(fields[i].name) == wanted) return {s.selected, static_cast<int>(i)};
  }
  report_error(270, {wanted});
  return {};
}

// Numbers run from 1 here but from 0 in the reference, so 3 gives field 2. Unlike field_ref, a
// failure reports no error; the caller has to test the reference.
FieldRef field_ref_by_number(int n) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr || n < 1 || n > static_cast<int>(t->dbf->fields().size())) return {};
  return {s.selected, n - 1};
}

// With no table selected the result is -1, so a caller must not take it for a count.
int field_count() {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {"When Calling 'f4num_fields()'"});
    return -1;
  }
  return static_cast<int>(t->dbf->fields().size());
}

// A reference to no field gives the default descriptor: an empty name, type 0 and zero sizes.
FieldDescriptor field_descriptor(FieldRef field) {
  FieldDescriptor descriptor;
  const DbfField* f = field_of(field);
  if (f == nullptr) return descriptor;
  std::memcpy(descriptor.name, f->name, sizeof descriptor.name);
  descriptor.type = f->type;
  descriptor.width = f->width;
  descriptor.decimals = f->decimals;
  return descriptor;
}

char field_type(FieldRef field) {
  const DbfField* f = field_of(field);
  return f == nullptr ? 0 : f->type;
}
int field_width(FieldRef field) {
  const DbfField* f = field_of(field);
  return f == nullptr ? 0 : f->width;
}
int field_decimals(FieldRef field) {
  const DbfField* f = field_of(field);
  return f == nullptr ? 0 : f->decimals;
}

// The characters are not closed by a NUL: the next field follows directly, so a reader must stop
// at the field's width.
char* field_raw(FieldRef field) {
  return field_in_buffer(field).raw;
}

FieldSpan field_span(FieldRef field) {
  FieldInBuffer f = field_in_buffer(field);
  if (f.raw == nullptr) return {};
  return {f.raw, f.definition->width, f.definition->type};
}

// A view without a copy: padding blanks are included, and later changes to the record buffer show
// through it.
std::string_view span_stored_chars(FieldSpan span) {
  if (span.at == nullptr) return {};
  return {span.at, static_cast<std::size_t>(span.width)};
}

long span_integer(FieldSpan span) {
  if (span.at == nullptr) return 0;
  return text_to_long(span.at, std::min(span.width, kIntegerDigits));
}

// A date goes through date_to_number instead of being read as digits, so 19990315 does not come
// out as 19,990,315. A date that cannot be converted counts as 0, the same as a missing field.
double span_number(FieldSpan span) {
  if (span.at == nullptr) return 0;
  if (span.type == 'D') {
    // Starts out blank so that a field narrower than a stored date is padded and still ends in a
    // NUL; a wider one is cut.
    char stored[kStoredDateLength + 1] = "        ";
    std::memcpy(stored, span.at, std::min(span.width, kStoredDateLength));
    double number = 0;
    return date_to_number(stored, &number) == -1 ? 0 : number;
  }
  return text_to_double(span.at, std::min(span.width, kNumberDigits));
}

std::string_view field_stored_chars(FieldRef field) {
  return span_stored_chars(field_span(field));
}

// Each call overwrites the same shared copy, so a caller that needs two texts at once must save
// the first. A missing field gives an empty text, and trailing blanks are kept.
const char* field_text(FieldRef field) {
  char* copy = store_state().text_copy;
  FieldInBuffer f = field_in_buffer(field);
  int length = f.raw == nullptr ? 0 : std::min(f.definition->width, kTextCopyLength);
  if (length > 0) std::memcpy(copy, f.raw, static_cast<std::size_t>(length));
  copy[length] = 0;
  return copy;
}

long field_integer(FieldRef field) {
  return span_integer(field_span(field));
}

double field_number(FieldRef field) {
  return span_number(field_span(field));
}

// Only the first character counts, and the field's type is not looked at, so a text starting with
// Yes is true as well. The test for 0 is needed because strchr also finds the NUL that ends its
// list.
int field_is_true(FieldRef field) {
  const char* raw = field_raw(field);
  return raw != nullptr && std::strchr("TYty", raw[0]) != nullptr && raw[0] != 0 ? 1 : 0;
}

}  // namespace cb
