/*
 * Walks an open index from its first entry to its last and compares each entry with the table
 * record it names, gathering every disagreement as text instead of stopping at the first. The tree
 * and the header's record count are checked before the entries, and records that no entry named
 * come last. Records are read into a separate image, not into the table's own buffer.
 */
#include "clubbook/store/store_check.h"

#include <cstring>

#include "clubbook/store/store_state.h"

namespace cb {
namespace {

// The count lies low byte first, so the bytes 10 27 00 00 (hex) give 10000. The top byte is
// widened before its shift because it could reach the sign bit of an int.
std::uint32_t header_record_count(DbfTable& dbf) {
  unsigned char bytes[4] = {};
  dbf.file().read_at(4, bytes, sizeof bytes);
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

std::vector<std::pair<std::string, long>> store_index_entries(int reference) {
  std::vector<std::pair<std::string, long>> entries;
  IndexState* index = store_state().index(reference);
  if (index == nullptr) return entries;
  NdxIndex& ndx = *index->ndx;
  NdxCursor cursor;
  for (bool more = ndx.first(&cursor); more; more = ndx.next(&cursor)) {
    entries.emplace_back(
        std::string(reinterpret_cast<const char*>(ndx.key(cursor)), ndx.key_length()),
        static_cast<long>(ndx.record(cursor)));
  }
  return entries;
}

std::vector<std::string> store_check_index(int reference) {
  StoreState& s = store_state();
  IndexState* index = s.index(reference);
  if (index == nullptr) return {"no such index"};
  NdxIndex& ndx = *index->ndx;
  TableState& t = *s.tables[index->table];
  std::vector<std::string> problems = ndx.check_structure();

  const long count = t.dbf->record_count();
  if (static_cast<long>(header_record_count(*t.dbf)) != count) {
    problems.push_back("table header count disagrees with the file length");
  }
  // Slot 0 stays unused, so a record number is its own position here. The range check in the loop
  // must come before the count is raised.
  std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
  std::vector<char> image(t.buffer.size(), 0);
  std::string previous_key;
  long previous_record = 0;
  for (const auto& [key, record] : store_index_entries(reference)) {
    std::string where = "record " + std::to_string(record);
    if (!previous_key.empty()) {
      int order = ndx.compare(reinterpret_cast<const unsigned char*>(previous_key.data()),
                              reinterpret_cast<const unsigned char*>(key.data()), ndx.key_length());
      // Under one key the record numbers must rise: 5 then 3 is out of order, and so is 5 twice.
      if (order > 0 || (order == 0 && previous_record >= record)) {
        problems.push_back(where + ": out of order");
      }
      if (order == 0 && ndx.header().unique) problems.push_back(where + ": key not unique");
    }
    // Kept before the range check, so an entry naming no record still takes part in the order
    // check of the next one.
    previous_key = key;
    previous_record = record;
    if (record < 1 || record > count) {
      problems.push_back(where + ": no such record");
      continue;
    }
    if (++seen[record] > 1) problems.push_back(where + ": indexed twice");
    IndexKey expected;
    if (!t.dbf->read_record(record, image.data()) || !s.key_of(*index, image.data(), &expected) ||
        std::memcmp(expected.data(), key.data(), ndx.key_length()) != 0) {
      problems.push_back(where + ": key differs from its expression");
    }
  }
  // A unique index leaves out records that repeat a key, so the loop does not run for one.
  for (long record = 1; record <= count && !ndx.header().unique; ++record) {
    if (seen[record] == 0) problems.push_back("record " + std::to_string(record) + ": not indexed");
  }
  return problems;
}

}  // namespace cb
