// Fuzz target: any bytes as the index file of a small fixed table, walked both ways, sought
// with keys taken from the input, skipped by several sizes, and changed by a record write and
// an append through the tree as it stands; then rebuilt, after which it must be sound, both as
// it stands in memory and opened afresh from the file. Only the errors of a damaged file or of a
// key expression that does not fit may be reported.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

constexpr int kRecords = 60;

// Fields named as the keys of the index files that seed the target (the store's fixtures and
// the example data), so that their expressions compile against this table.
const std::vector<NewField>& index_table_fields() {
  static const std::vector<NewField> fields = {
      {"FIELD1", 'N', 10, 0}, {"V1", 'C', 78, 0},       {"AAA", 'C', 99, 0},   {"FIRST", 'C', 2, 0},
      {"CLASSID", 'C', 9, 0}, {"TEACHERID", 'C', 9, 0}, {"ID", 'N', 5, 0},     {"ELMNO", 'N', 8, 0},
      {"PLAYER", 'N', 3, 0},  {"GAME_NO", 'N', 3, 0},   {"OPTION", 'N', 1, 0}, {"NAME", 'C', 15, 0},
      {"DATE", 'D', 8, 0},    {"WON", 'L', 1, 0},       {"SCORE", 'N', 6, 2}};
  return fields;
}

// Values with repeats, so that the keys of a rebuilt index hold equal keys.
std::string index_table_value(int record, const NewField& field) {
  int spread = (record * 37) % 41;
  switch (field.type) {
    case 'N':
      return field.decimals > 0 ? std::to_string(spread) + ".25" : std::to_string(spread);
    case 'D':
      return "1991" + std::string(spread % 12 < 9 ? "0" : "") + std::to_string(spread % 12 + 1) +
             "1" + std::to_string(spread % 9);
    case 'L':
      return spread % 2 ? "T" : "F";
    default:
      return std::string(1, static_cast<char>('A' + spread % 26)) + std::to_string(spread) +
             field.name;
  }
}

// The fixed table's bytes, made once: every input starts from them.
const std::vector<std::uint8_t>& index_table_bytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::string path = fuzz_scratch_file("MADE.DBF");
    fuzz_make_table(path, index_table_fields(), kRecords, index_table_value);
    return fuzz_read_file(path);
  }();
  return bytes;
}

// Up to length bytes of the input from offset (fewer at its end).
std::string input_bytes(const std::uint8_t* data, std::size_t size, std::size_t offset,
                        std::size_t length) {
  if (offset >= size) return {};
  return std::string(reinterpret_cast<const char*>(data) + offset, std::min(length, size - offset));
}

double input_double(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  double value = 0;
  std::string bytes = input_bytes(data, size, offset, sizeof value);
  std::memcpy(&value, bytes.data(), bytes.size());
  return value;
}

// Walks the whole order one way; a sound or damaged tree alike ends within its entries, and the
// file's bytes bound how many entries it can hold.
void walk(std::size_t size, bool forward) {
  long limit = static_cast<long>(size / 12) + kRecords + 10;
  long steps = 0;
  for (int r = forward ? go_top() : go_bottom(); r == 0; r = skip(forward ? 1 : -1)) {
    if (++steps > limit) fuzz_fault("a walk in index order did not end");
    (void)field_text(field_ref_by_number(1));
  }
}

void seek_keys_of_input(const std::uint8_t* data, std::size_t size) {
  // The first key of block 1 and the input's last bytes.
  for (std::size_t offset : {std::size_t{520}, size > 100 ? size - 100 : 0}) {
    (void)seek_text(input_bytes(data, size, offset, 100));
    (void)seek_number(input_double(data, size, offset));
  }
  (void)seek_text(index_table_value(7, index_table_fields()[1]));
  (void)seek_number(7);
}

void change_records() {
  if (go_top() == 0) {
    long record = record_number();
    FieldRef first = field_ref("FIELD1");
    std::memcpy(field_raw(first), "      4242", 10);
    std::memcpy(field_raw(field_ref("V1")), "CHANGED", 7);
    (void)write_record(record);
  }
  go_record(0);
  std::memcpy(field_raw(field_ref("FIELD1")), "        17", 10);
  std::memcpy(field_raw(field_ref("NAME")), "APPENDED", 8);
  (void)append_record();
}

void check_sound(int index, const char* fault) {
  std::vector<std::string> problems = store_check_index(index);
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  if (!problems.empty()) fuzz_fault(fault);
}

}  // namespace

int fuzz_index(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t>& table = index_table_bytes();
  std::string table_path = fuzz_scratch_file("FUZZ.DBF");
  fuzz_write_file(table_path, table.data(), table.size());
  fuzz_write_file(fuzz_scratch_file("FUZZ.NDX"), data, size);
  fuzz_start_store();
  if (table_open(table_path) < 0) fuzz_fault("the fixed table does not open");
  int index = index_open(fuzz_scratch_file("FUZZ.NDX"));
  if (index < 0) {
    close_all();
    fuzz_check_reported_errors({140, 270, 320, 350, 360}, true);
    return 0;
  }
  walk(size, true);
  walk(size, false);
  seek_keys_of_input(data, size);
  for (long n : {3L, -2L, 10L, -50L, static_cast<long>(kRecords) + 5}) {
    if (go_top() == 0) (void)skip(n);
    (void)skip(n);
  }
  change_records();
  walk(size + 2048, true);
  bool rebuilt = reindex(index) == 0;
  if (rebuilt) check_sound(index, "a rebuilt index is not sound");
  (void)close_all();
  // A damaged file (140, 320), a key expression that does not fit the table or the header
  // (270, 350, 360 and the evaluator's), entries that are not there or twice (330, 335), a
  // unique key taken (340); never a failed write (160).
  fuzz_check_reported_errors({140, 270, 320, 330, 335, 340, 350, 360}, true);
  if (rebuilt) {
    // What the rebuild wrote is as sound on disk as it was in memory.
    fuzz_start_store();
    if (table_open(table_path) < 0) fuzz_fault("the table does not open again");
    index = index_open(fuzz_scratch_file("FUZZ.NDX"));
    if (index < 0) fuzz_fault("a rebuilt index does not open again");
    check_sound(index, "a rebuilt index is not sound once written");
    (void)close_all();
  }
  return 0;
}

}  // namespace cb
