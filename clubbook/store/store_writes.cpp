// Writing records and keeping every open index of the table up to date with them, and the
// locks and flushes around the writes.
#include <cstring>
#include <string>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/change_marker.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {
namespace {

constexpr int kRefused = -3;

struct KeyChange {
  IndexState* index;
  IndexKey old_key;
  IndexKey new_key;
  bool changed;
};

bool keys_equal(const IndexState& index, const IndexKey& a, const IndexKey& b) {
  return std::memcmp(a.data(), b.data(), index.ndx->key_length()) == 0;
}

// The new keys of the buffer (and the old ones of the stored image, when there is one) for
// every index of the table. false after a report.
bool collect_keys(StoreState& s, TableState& t, const char* old_image,
                  std::vector<KeyChange>* changes) {
  for (int reference : t.indexes) {
    KeyChange change{s.index(reference), {}, {}, true};
    if (!s.key_of(*change.index, t.buffer.data(), &change.new_key)) return false;
    if (old_image != nullptr) {
      if (!s.key_of(*change.index, old_image, &change.old_key)) return false;
      change.changed = !keys_equal(*change.index, change.old_key, change.new_key);
    }
    changes->push_back(change);
  }
  return true;
}

// Error 340 when a unique index already holds a new key for another record.
bool unique_keys_free(const std::vector<KeyChange>& changes, long record) {
  for (const KeyChange& change : changes) {
    if (change.changed && change.index->ndx->header().unique && !change.index->ndx->damaged() &&
        change.index->ndx->holds_key(change.new_key.data(), static_cast<std::uint32_t>(record))) {
      report_index_error(340, {change.index->ndx->name()});
      return false;
    }
  }
  return true;
}

// A unique index holds only the first record of each key, so a later record whose old key
// another record holds has no entry to take out.
bool left_out_as_duplicate(const NdxIndex& ndx, const IndexKey& old_key, long record) {
  return ndx.header().unique && ndx.holds_key(old_key.data(), static_cast<std::uint32_t>(record));
}

void became_current(TableState& t, long n) {
  t.recno = n;
  t.eof = false;
  t.cursor_index = -1;
}

int mark_record(long n, char mark) {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {});
    return -1;
  }
  if (go_record(n) != 0) return -1;
  t->buffer[0] = mark;
  return write_record(n) == 0 ? 0 : -1;
}

}  // namespace

int append_record() {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) {
    report_error(240, {});
    return -1;
  }
  std::vector<KeyChange> changes;
  if (!collect_keys(s, *t, nullptr, &changes)) return -1;
  if (!unique_keys_free(changes, 0)) return kRefused;
  // The new record goes after the last one the file holds now, also one added meanwhile by a
  // program that does not heed our lock.
  if (!t->dbf->refresh()) {
    report_table_error(140, {t->dbf->name()});
    return -1;
  }
  long next = t->dbf->record_count() + 1;
  for (const KeyChange& change : changes) {
    NdxCursor cursor;
    // A damaged index is not searched: its insert below reports it once. Nor is one that has
    // never held an entry of so high a record.
    const NdxIndex& ndx = *change.index->ndx;
    if (!ndx.damaged() && ndx.may_hold_record(static_cast<std::uint32_t>(next)) &&
        ndx.find(change.new_key.data(), static_cast<std::uint32_t>(next), &cursor)) {
      report_index_error(330, {change.index->ndx->name()});
      return -1;
    }
  }
  long n = 0;
  if (!mark_table_changing(*t) || !t->dbf->append_record(t->buffer.data(), &n)) return -1;
  int result = 0;
  for (const KeyChange& change : changes) {
    if (!change.index->ndx->insert(change.new_key.data(), static_cast<std::uint32_t>(n))) {
      result = -1;
    }
  }
  became_current(*t, n);
  return result;
}

int write_record(long n) {
  if (n <= 0) return append_record();
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) {
    report_error(240, {});
    return -1;
  }
  std::vector<char> old_image(t->buffer.size(), 0);
  if (!t->dbf->read_record(n, old_image.data())) return -1;
  std::vector<KeyChange> changes;
  if (!collect_keys(s, *t, old_image.data(), &changes)) return -1;
  if (!unique_keys_free(changes, n)) return kRefused;
  if (!mark_table_changing(*t) || !t->dbf->write_record(n, t->buffer.data())) return -1;
  int result = 0;
  for (const KeyChange& change : changes) {
    if (!change.changed) continue;
    NdxIndex& ndx = *change.index->ndx;
    NdxCursor entry;
    if (!ndx.damaged() && ndx.find(change.old_key.data(), static_cast<std::uint32_t>(n), &entry)) {
      // A removal that could not be written has reported 160 itself.
      if (!ndx.remove(change.old_key.data(), static_cast<std::uint32_t>(n))) result = -1;
    } else if (!ndx.damaged() && !left_out_as_duplicate(ndx, change.old_key, n)) {
      // The entry was missing: the index was out of date; the record gets its entry anyway.
      report_index_error(335, {ndx.name(), "Record: " + std::to_string(n)});
      result = -1;
    }
    if (!ndx.insert(change.new_key.data(), static_cast<std::uint32_t>(n))) result = -1;
  }
  became_current(*t, n);
  return result;
}

int delete_record(long n) {
  return mark_record(n, '*');
}

int recall_record(long n) {
  return mark_record(n, ' ');
}

int flush_table(int reference) {
  StoreState& s = store_state();
  int result = 0;
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    TableState* t = s.tables[i].get();
    if (t == nullptr || (reference != -1 && reference != static_cast<int>(i))) continue;
    bool flushed = t->dbf->file().sync();
    for (int index : t->indexes) flushed = s.index(index)->ndx->sync() && flushed;
    if (!flushed) {
      report_error(160, {"Flushing Buffer of File:", t->dbf->name()});
      result = -1;
    }
  }
  return result;
}

// Every open table holds a write lock over its whole file from open to close, so a record
// lock is granted at once, and releasing the record locks keeps that file lock.
int lock_table(long /*record*/, int wait) {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {});
    return -1;
  }
  if (!t->dbf->file().lock_whole(wait != 0)) {
    report_table_error(400, {t->dbf->name()});
    return -1;
  }
  return 0;
}

int unlock_table(long /*record*/) {
  return 0;
}

int lock_mode(int mode) {
  StoreState& s = store_state();
  int previous = s.read_lock_mode;
  s.read_lock_mode = mode;
  return previous;
}

}  // namespace cb
