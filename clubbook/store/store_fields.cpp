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
constexpr int kTextCopyLength = 256;
constexpr int kIntegerDigits = 127;
constexpr int kNumberDigits = 49;

const DbfField* field_of(FieldRef field, TableState** table = nullptr) {
  TableState* t = store_state().table(field.table);
  if (t == nullptr || field.field < 0 || field.field >= static_cast<int>(t->dbf->fields().size())) {
    return nullptr;
  }
  if (table != nullptr) *table = t;
  return &t->dbf->fields()[field.field];
}

// The name as field names are compared: upper case, up to a blank, at most 10 characters.
std::string field_name_key(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == ' ' || c == 0 || key.size() == kFieldNameLength) break;
    key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return key;
}

}  // namespace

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

FieldRef field_ref_by_number(int n) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr || n < 1 || n > static_cast<int>(t->dbf->fields().size())) return {};
  return {s.selected, n - 1};
}

int field_count() {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {"When Calling 'f4num_fields()'"});
    return -1;
  }
  return static_cast<int>(t->dbf->fields().size());
}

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
  return field_descriptor(field).type;
}
int field_width(FieldRef field) {
  return field_descriptor(field).width;
}
int field_decimals(FieldRef field) {
  return field_descriptor(field).decimals;
}

char* field_raw(FieldRef field) {
  TableState* t = nullptr;
  const DbfField* f = field_of(field, &t);
  return f == nullptr ? nullptr : t->buffer.data() + f->offset;
}

const char* field_text(FieldRef field) {
  char* copy = store_state().text_copy;
  const char* raw = field_raw(field);
  int length = raw == nullptr ? 0 : std::min(field_width(field), kTextCopyLength);
  if (length > 0) std::memcpy(copy, raw, static_cast<std::size_t>(length));
  copy[length] = 0;
  return copy;
}

long field_integer(FieldRef field) {
  const char* raw = field_raw(field);
  if (raw == nullptr) return 0;
  return text_to_long(raw, std::min(field_width(field), kIntegerDigits));
}

double field_number(FieldRef field) {
  const char* raw = field_raw(field);
  if (raw == nullptr) return 0;
  if (field_type(field) == 'D') {
    char stored[kStoredDateLength + 1] = "        ";
    std::memcpy(stored, raw, std::min(field_width(field), kStoredDateLength));
    double number = 0;
    return date_to_number(stored, &number) == -1 ? 0 : number;
  }
  return text_to_double(raw, std::min(field_width(field), kNumberDigits));
}

int field_is_true(FieldRef field) {
  const char* raw = field_raw(field);
  return raw != nullptr && std::strchr("TYty", raw[0]) != nullptr && raw[0] != 0 ? 1 : 0;
}

}  // namespace cb
