// A growable table of fixed records addressed by index, as the toolkit keeps its windows, menu
// items and entry fields: free records sit on a free list (last freed, first reused; a new
// table and every growth step add their records free in index order), and a full table grows
// by a fixed step. References are indexes, so they stay valid when the table grows; record
// addresses do not.
//
// The table's storage, counted as in the original 16-bit layout (records of record_bytes each
// plus a small header), may not exceed 65,504 bytes: a table that would grow past that is
// refused with error 920 "h4create()", and running out of memory with error 900.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "clubbook/platform/error_report.h"

namespace cb {

inline constexpr long kRecordTableByteLimit = 65504;
inline constexpr long kRecordTableHeaderBytes = 16;

// Whether a table of record_count records of record_bytes each stays within the limit.
inline bool record_table_fits(long record_count, long record_bytes) {
  return kRecordTableHeaderBytes + record_count * record_bytes <= kRecordTableByteLimit;
}

template <class Record>
class RecordTable {
 public:
  // A table with room for room records (at least 1), or null after reporting the failure.
  static std::unique_ptr<RecordTable> create(int room, int growth, int record_bytes) {
    room = std::max(room, 1);
    if (!record_table_fits(room, record_bytes)) {
      report_error(920, {"h4create()"});
      return nullptr;
    }
    try {
      auto table = std::unique_ptr<RecordTable>(new RecordTable(growth, record_bytes));
      table->add_free_records(room);
      return table;
    } catch (const std::bad_alloc&) {
      report_error(900);
      return nullptr;
    }
  }

  // Takes a free record, growing the table when none is free; the record comes back in its
  // default (zero) state. -1 after reporting a failure to grow.
  int take() {
    if (free_.empty() && !grow()) return -1;
    int ref = free_.back();
    free_.pop_back();
    records_[ref] = Record{};
    in_use_[ref] = 1;
    return ref;
  }

  // Returns a record to the free list. A reference that is not a record in use is refused
  // with error 950 "H4FREE" and nothing is released.
  bool release(int ref) {
    if (!in_use(ref)) {
      report_error(950, {"H4FREE"});
      return false;
    }
    in_use_[ref] = 0;
    records_[ref] = Record{};  // gives back the record's own buffers
    free_.push_back(ref);
    return true;
  }

  bool in_use(int ref) const {
    return ref >= 0 && static_cast<std::size_t>(ref) < in_use_.size() && in_use_[ref] != 0;
  }
  Record& operator[](int ref) { return records_[ref]; }
  const Record& operator[](int ref) const { return records_[ref]; }
  Record* find(int ref) { return in_use(ref) ? &records_[ref] : nullptr; }
  int capacity() const { return static_cast<int>(records_.size()); }
  int growth() const { return growth_; }

 private:
  RecordTable(int growth, int record_bytes) : growth_(growth), record_bytes_(record_bytes) {}

  void add_free_records(int count) {
    int first = capacity();
    std::size_t total = records_.size() + count;
    // Reserve everything first so that a failure leaves the table as it was.
    records_.reserve(total);
    in_use_.reserve(total);
    free_.reserve(free_.size() + count);
    records_.resize(total);
    in_use_.resize(total, 0);
    // Highest index first, so that the lowest new index is taken first.
    for (int ref = first + count - 1; ref >= first; --ref) free_.push_back(ref);
  }

  bool grow() {
    if (growth_ <= 0 ||
        !record_table_fits(capacity() + static_cast<long>(growth_), record_bytes_)) {
      report_error(920, {"h4create()"});
      return false;
    }
    try {
      add_free_records(growth_);
      return true;
    } catch (const std::bad_alloc&) {
      report_error(900);
      return false;
    }
  }

  std::vector<Record> records_;
  // a byte for each record, not a bit: the window in use is looked up for every write
  std::vector<unsigned char> in_use_;
  std::vector<int> free_;  // the back is the next record to be taken
  int growth_;
  long record_bytes_;
};

}  // namespace cb
