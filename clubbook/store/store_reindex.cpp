// Rebuilding an index from its table: every record's key is read in record order, the keys
// are sorted by (key, record number), and the tree is written bottom up.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <optional>
#include <string>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/number_key_sort.h"
#include "clubbook/store/numeric_field_key.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {
namespace {

constexpr long kRecordsPerRead = 4096;

// What a rebuild met in the table, besides a report.
struct Scan {
  bool damaged_record = false;  // the rebuild stopped at a damaged record (reported)
};

// Calls visit(record number, image) for every record of the table. false after a report. A
// damaged record stops the scan: an index over it would name records that are not there.
template <typename Visit>
bool for_each_record(TableState& t, Scan* scan, Visit visit) {
  const long count = t.dbf->record_count();
  const int length = t.dbf->record_length();
  std::vector<char> block(static_cast<std::size_t>(std::min(count, kRecordsPerRead)) * length + 1);
  for (long start = 1; start <= count; start += kRecordsPerRead) {
    long n = std::min(kRecordsPerRead, count - start + 1);
    if (!t.dbf->read_records(start, n, block.data())) return false;
    for (long i = 0; i < n; ++i) {
      const char* image = block.data() + i * length;
      if (!dbf_mark_is_sound(image[0])) {
        t.dbf->report_damaged_record(start + i);
        scan->damaged_record = true;
        return false;
      }
      if (!visit(start + i, image)) return false;
    }
  }
  // The index gets an entry for every record the file holds, so every reader is to count them
  // all; a failure here has been reported and the index is rebuilt all the same.
  t.dbf->put_count_right();
  return true;
}

bool rebuild_numeric(StoreState& s, TableState& t, IndexState& index, Scan* scan) {
  // keys[n - 1] is record n's: the scan visits every record in turn.
  std::vector<double> keys;
  std::vector<RankedRecord> order;
  keys.reserve(static_cast<std::size_t>(t.dbf->record_count()));
  order.reserve(keys.capacity());
  std::optional<NumericFieldKey> field = lone_numeric_field(t, index);
  IndexKey key;
  bool read = for_each_record(t, scan, [&](long n, const char* image) {
    double value;
    if (field) {
      value = field->of(image);
    } else {
      if (!s.key_of(index, image, &key)) return false;
      std::memcpy(&value, key.data(), sizeof value);
    }
    keys.push_back(value);
    order.push_back({number_key_rank(value), static_cast<std::uint32_t>(n)});
    return true;
  });
  if (!read) return false;
  sort_by_rank(&order);
  if (index.ndx->header().unique) {
    // A unique index keeps only the first record of each key.
    auto end = std::unique(order.begin(), order.end(),
                           [](const auto& a, const auto& b) { return a.rank == b.rank; });
    order.erase(end, order.end());
  }
  return index.ndx->rebuild(order.size(), [&](std::size_t i) {
    std::uint32_t record = order[i].record;
    return NdxEntryView{record, reinterpret_cast<const unsigned char*>(&keys[record - 1])};
  });
}

bool rebuild_character(StoreState& s, TableState& t, IndexState& index, Scan* scan) {
  const std::size_t length = static_cast<std::size_t>(index.ndx->key_length());
  std::vector<unsigned char> keys;
  keys.reserve(static_cast<std::size_t>(t.dbf->record_count()) * length);
  IndexKey key;
  bool read = for_each_record(t, scan, [&](long, const char* image) {
    if (!s.key_of(index, image, &key)) return false;
    keys.insert(keys.end(), key.begin(), key.begin() + length);
    return true;
  });
  if (!read) return false;
  std::vector<std::uint32_t> order(keys.size() / length);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int c = std::memcmp(&keys[a * length], &keys[b * length], length);
    return c < 0 || (c == 0 && a < b);
  });
  if (index.ndx->header().unique) {
    auto end = std::unique(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return std::memcmp(&keys[a * length], &keys[b * length], length) == 0;
    });
    order.erase(end, order.end());
  }
  return index.ndx->rebuild(order.size(), [&](std::size_t i) {
    return NdxEntryView{order[i] + 1, &keys[order[i] * length]};
  });
}

bool rebuild(StoreState& s, IndexState& index, Scan* scan) {
  TableState& t = *s.tables[index.table];
  try {
    bool rebuilt = index.ndx->numeric() ? rebuild_numeric(s, t, index, scan)
                                        : rebuild_character(s, t, index, scan);
    blank_record(t);
    malloc_trim(0);  // the sort's memory goes back to the system, not only to the heap
    return rebuilt;
  } catch (const std::bad_alloc&) {
    blank_record(t);
    report_index_error(1000, {index.ndx->name()});
    return false;
  }
}

}  // namespace

int reindex(int reference) {
  StoreState& s = store_state();
  TableState* t = s.current();
  std::vector<int> targets;
  if (reference == -1) {
    if (t == nullptr) {
      report_error(240, {"When Calling 'i4reindex()'"});
      return -1;
    }
    targets = t->indexes;
  } else if (s.index(reference) != nullptr) {
    targets.push_back(reference);
  } else {
    return -1;
  }
  int result = 0;
  std::vector<int> damaged_tables;  // their other indexes would stop at the same record
  for (int target : targets) {
    IndexState& index = *s.index(target);
    if (std::find(damaged_tables.begin(), damaged_tables.end(), index.table) !=
        damaged_tables.end()) {
      continue;
    }
    Scan scan;
    if (!rebuild(s, index, &scan)) result = -1;
    if (scan.damaged_record) damaged_tables.push_back(index.table);
  }
  return result;
}

}  // namespace cb
