// Fuzz target: any bytes as a table file, opened and read through in every way the store
// offers: walks both ways, record numbers in and out of range, and every field of every
// record in every reading.
#include <climits>
#include <cmath>
#include <cstring>

#include "clubbook/store/store.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

void read_every_field() {
  int fields = field_count();
  for (int n = 1; n <= fields; ++n) {
    FieldRef field = field_ref_by_number(n);
    if (!field.valid()) fuzz_fault("a field of the count has no reference");
    FieldDescriptor descriptor = field_descriptor(field);
    if (field_stored_chars(field).size() != static_cast<std::size_t>(descriptor.width)) {
      fuzz_fault("stored characters differ from the field's width");
    }
    if (std::strlen(field_text(field)) > static_cast<std::size_t>(descriptor.width)) {
      fuzz_fault("field text longer than the field");
    }
    double number = field_number(field);
    (void)number;
    (void)field_integer(field);
    (void)field_is_true(field);
  }
  (void)is_deleted();
}

void find_every_field_by_name() {
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef by_name = field_ref(field_descriptor(field_ref_by_number(n)).name);
    (void)by_name;
  }
}

// Walks from the top to the end reading every field of every record, or from the bottom to
// the start reading the first field; a walk in record order meets each record at most once.
void walk(long count, bool forward) {
  long steps = 0;
  int result = forward ? go_top() : go_bottom();
  while (result == 0) {
    if (++steps > count) fuzz_fault("a walk in record order met more records than the count");
    if (forward) {
      read_every_field();
    } else {
      (void)field_text(field_ref_by_number(1));
    }
    result = skip(forward ? 1 : -1);
  }
}

}  // namespace

int fuzz_table(const std::uint8_t* data, std::size_t size) {
  fuzz_start_store();
  std::string path = fuzz_scratch_file("FUZZ.DBF");
  fuzz_write_file(path, data, size);
  if (table_open(path) < 0) {
    close_all();
    fuzz_check_reported_errors({200, 260}, false);
    return 0;
  }
  long count = record_count();
  if (count < 0) fuzz_fault("negative record count");
  find_every_field_by_name();
  walk(count, true);
  walk(count, false);
  for (long n : {1L, count / 2, count, count + 1, count + 2, 0L, -1L, LONG_MAX, LONG_MIN}) {
    int result = go_record(n);
    if (n >= 1 && n <= count && (result != 0 || record_number() != n)) {
      fuzz_fault("a record within the count could not be read");
    }
    read_every_field();
  }
  for (long n : {count + 5, -3L, 2L, -(count + 5)}) {
    (void)skip(n);
    read_every_field();
  }
  (void)record_count();
  if (close_all() != 0) fuzz_fault("close_all of a table only read failed");
  std::vector<std::uint8_t> after = fuzz_read_file(path);
  if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) {
    fuzz_fault("a table only read was changed");
  }
  // A damaged header (200, 260), a record beyond the count (140).
  fuzz_check_reported_errors({140, 200, 260}, false);
  return 0;
}

}  // namespace cb
