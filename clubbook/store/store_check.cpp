#include "clubbook/store/store_check.h"

#include <cstring>
#include <optional>

#include "clubbook/store/numeric_field_key.h"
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

// Where a problem lies; made only for a problem.
std::string at_record(long record) {
  return "record " + std::to_string(record);
}

// Whether a record's key is the one an entry holds: read straight from the record bytes when
// the key is one numeric field, else given by the evaluator.
class RecordKeys {
 public:
  RecordKeys(StoreState& s, IndexState& index, CheckKeys keys)
      : state_(s), index_(index), table_(*s.tables[index.table]), image_(table_.buffer.size(), 0) {
    if (keys == CheckKeys::kFastest && index.ndx->numeric()) {
      field_ = lone_numeric_field(table_, index);
    }
  }

  bool match(long record, const unsigned char* key) {
    if (!table_.dbf->read_record(record, image_.data())) return false;
    if (field_) {
      double number = field_->of(image_.data());
      return std::memcmp(&number, key, sizeof number) == 0;
    }
    IndexKey expected;
    return state_.key_of(index_, image_.data(), &expected) &&
           std::memcmp(expected.data(), key, static_cast<std::size_t>(index_.ndx->key_length())) ==
               0;
  }

 private:
  StoreState& state_;
  IndexState& index_;
  TableState& table_;
  std::vector<char> image_;
  std::optional<NumericFieldKey> field_;
};

// The leaves walked with a cursor: the entries in (key, record) order, every record of the
// table indexed once with its own key.
void check_entries(StoreState& s, IndexState& index, CheckKeys keys,
                   std::vector<std::string>* problems) {
  NdxIndex& ndx = *index.ndx;
  TableState& t = *s.tables[index.table];
  const long count = t.dbf->record_count();
  const auto length = static_cast<std::size_t>(ndx.key_length());
  const bool unique = ndx.header().unique;
  RecordKeys record_keys(s, index, keys);
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(count) + 1, 0);  // 2: more than once
  IndexKey previous_key;
  long previous_record = 0;
  bool first = true;
  NdxCursor cursor;
  // The records are read in key order, far apart in the table: each is asked for well before
  // it is read, as an ordered walk asks for them.
  std::uint32_t ahead[kNdxReadAhead];
  int ahead_count = ndx.first(&cursor) ? ndx.records_ahead(cursor, ahead) : 0;
  std::uint32_t at = cursor.valid() ? ndx.record(cursor) : 0;
  for (bool more = cursor.valid(); more; more = ndx.step(&cursor, &at, ahead, &ahead_count)) {
    for (int i = 0; i < ahead_count; ++i) t.dbf->prefetch_record(ahead[i]);
    const unsigned char* key = ndx.key(cursor);
    const auto record = static_cast<long>(at);
    if (!first) {
      int order = ndx.compare(previous_key.data(), key, ndx.key_length());
      if (order > 0 || (order == 0 && previous_record >= record)) {
        problems->push_back(at_record(record) + ": out of order");
      }
      if (order == 0 && unique) problems->push_back(at_record(record) + ": key not unique");
    }
    first = false;
    std::memcpy(previous_key.data(), key, length);
    previous_record = record;
    if (record < 1 || record > count) {
      problems->push_back(at_record(record) + ": no such record");
      continue;
    }
    std::uint8_t& times = seen[static_cast<std::size_t>(record)];
    if (times > 0) problems->push_back(at_record(record) + ": indexed twice");
    times = times > 0 ? 2 : 1;
    if (!record_keys.match(record, key)) {
      problems->push_back(at_record(record) + ": key differs from its expression");
    }
  }
  for (long record = 1; record <= count && !unique; ++record) {
    if (seen[static_cast<std::size_t>(record)] == 0) {
      problems->push_back(at_record(record) + ": not indexed");
    }
  }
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

std::vector<std::string> store_check_index(int reference, CheckKeys keys) {
  StoreState& s = store_state();
  IndexState* index = s.index(reference);
  if (index == nullptr) return {"no such index"};
  TableState& t = *s.tables[index->table];
  std::vector<std::string> problems = index->ndx->check_structure();
  if (static_cast<long>(header_record_count(*t.dbf)) != t.dbf->record_count()) {
    problems.push_back("table header count disagrees with the file length");
  }
  check_entries(s, *index, keys, &problems);
  return problems;
}

}  // namespace cb
