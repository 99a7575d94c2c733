// Moving the selected table: to the top or the bottom of its order, by a count of records,
// to a record number, and by seeking a key in the selected index.
#include <cstring>
#include <string>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {
namespace {

constexpr int kAtEnd = 3;
constexpr int kAtFirst = 1;
constexpr int kAfterKey = 2;

int no_table() {
  report_error(240, {});
  return -1;
}

// Loads record n into the buffer; the position is n on success, end of file on failure.
int load(TableState& t, long n) {
  t.cursor_index = -1;
  if (!t.dbf->read_record(n, t.buffer.data())) {
    blank_record(t);
    return -1;
  }
  t.recno = n;
  t.eof = false;
  return 0;
}

// After the record the cursor of the selected index stands on was loaded: the cursor stays,
// and the records the walk reads next are asked for. An ordered walk reads the records in no
// order of the file: each is asked for well before it is read, so that waiting for memory
// overlaps the work on the records between.
void keep_cursor(TableState& t, const IndexState& index, const std::uint32_t* ahead, int count) {
  t.cursor_index = t.order;
  t.cursor_version = index.ndx->version();
  for (int i = 0; i < count; ++i) t.dbf->prefetch_record(ahead[i]);
}

// Loads the record the cursor of the selected index stands on; the cursor stays.
int load_at_cursor(TableState& t, IndexState& index) {
  if (load(t, static_cast<long>(index.ndx->record(t.cursor))) < 0) return -1;
  std::uint32_t ahead[kNdxReadAhead];
  keep_cursor(t, index, ahead, index.ndx->records_ahead(t.cursor, ahead));
  return 0;
}

// skip(1) in the index from the current record, in one step of the tree.
int step_in_index(TableState& t, IndexState& index) {
  std::uint32_t record = 0;
  std::uint32_t ahead[kNdxReadAhead];
  int count = 0;
  if (!index.ndx->step(&t.cursor, &record, ahead, &count)) {
    blank_record(t);
    return index.ndx->damaged() ? -1 : kAtEnd;
  }
  if (load(t, static_cast<long>(record)) < 0) return -1;
  keep_cursor(t, index, ahead, count);
  return 0;
}

// Makes the cursor stand on the current record's entry, finding it again when the index
// changed or the cursor belongs to another order. false after reporting.
bool cursor_on_current(StoreState& s, TableState& t, IndexState& index) {
  if (t.cursor_index == t.order && t.cursor_version == index.ndx->version() && t.cursor.valid() &&
      static_cast<long>(index.ndx->record(t.cursor)) == t.recno) {
    return true;
  }
  std::vector<char> stored(t.buffer.size(), 0);
  IndexKey key;
  if (!t.dbf->read_record(t.recno, stored.data()) || !s.key_of(index, stored.data(), &key)) {
    return false;
  }
  if (!index.ndx->find(key.data(), static_cast<std::uint32_t>(t.recno), &t.cursor)) {
    // A damaged tree has been reported as such: its entries are not known to be missing.
    if (!index.ndx->damaged()) {
      report_index_error(335, {index.ndx->name(), "Record: " + std::to_string(t.recno)});
    }
    return false;
  }
  t.cursor_index = t.order;
  t.cursor_version = index.ndx->version();
  return true;
}

int skip_in_record_order(TableState& t, long n) {
  long count = t.dbf->record_count();
  long target = (t.eof ? count + 1 : t.recno) + n;
  if (target > count) {
    blank_record(t);
    return kAtEnd;
  }
  if (target < 1) {
    if (count == 0) return kAtEnd;
    return load(t, 1) < 0 ? -1 : kAtFirst;
  }
  return load(t, target);
}

int skip_in_index(StoreState& s, TableState& t, IndexState& index, long n) {
  if (!cursor_on_current(s, t, index)) {
    if (!index.ndx->damaged()) return -3;
    blank_record(t);  // as when a walk meets the damage: no record to stay on
    return -1;
  }
  if (n == 1) return step_in_index(t, index);
  for (; n > 0; --n) {
    if (!index.ndx->next(&t.cursor)) {
      blank_record(t);
      return index.ndx->damaged() ? -1 : kAtEnd;
    }
  }
  int result = 0;
  for (; n < 0; ++n) {
    if (!index.ndx->previous(&t.cursor)) {
      result = kAtFirst;
      break;
    }
  }
  if (load_at_cursor(t, index) < 0) return -1;
  return result;
}

// Seeks a key of the given length in the selected index: 0 on an equal key, 2 on a greater
// one, 3 at end of file.
int seek_key(TableState& t, IndexState& index, const unsigned char* key, int length) {
  if (!index.ndx->seek(key, length, &t.cursor)) {
    blank_record(t);
    return index.ndx->damaged() ? -1 : kAtEnd;
  }
  if (load_at_cursor(t, index) < 0) return -1;
  return index.ndx->compare(index.ndx->key(t.cursor), key, length) == 0 ? 0 : kAfterKey;
}

IndexState* seek_index(StoreState& s, TableState& t) {
  IndexState* index = s.index(t.order);
  if (index == nullptr) report_table_error(380, {t.dbf->name()});
  return index;
}

}  // namespace

void blank_record(TableState& t) {
  std::memset(t.buffer.data(), ' ', t.buffer.size() - 1);
  t.recno = 0;
  t.eof = true;
  t.cursor_index = -1;
}

int go_top() {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return no_table();
  IndexState* index = s.index(t->order);
  if (index == nullptr) {
    if (t->dbf->record_count() == 0) {
      blank_record(*t);
      return kAtEnd;
    }
    return load(*t, 1);
  }
  if (!index->ndx->first(&t->cursor)) {
    blank_record(*t);
    return index->ndx->damaged() ? -1 : kAtEnd;
  }
  return load_at_cursor(*t, *index);
}

int go_bottom() {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return no_table();
  IndexState* index = s.index(t->order);
  if (index == nullptr) {
    long count = t->dbf->record_count();
    if (count == 0) {
      blank_record(*t);
      return kAtEnd;
    }
    return load(*t, count);
  }
  if (!index->ndx->last(&t->cursor)) {
    blank_record(*t);
    return index->ndx->damaged() ? -1 : kAtEnd;
  }
  return load_at_cursor(*t, *index);
}

int skip(long n) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return no_table();
  if (n == 0) return t->eof ? kAtEnd : 0;
  IndexState* index = s.index(t->order);
  if (index == nullptr) return skip_in_record_order(*t, n);
  if (t->eof) {
    // From end of file, going back starts at the last record.
    if (n > 0) return kAtEnd;
    int bottom = go_bottom();
    if (bottom != 0 || ++n == 0) return bottom;
  }
  return skip_in_index(s, *t, *index, n);
}

int is_eof() {
  TableState* t = store_state().current();
  return t == nullptr || t->eof ? 1 : 0;
}

int go_record(long n) {
  TableState* t = store_state().current();
  if (t == nullptr) return no_table();
  if (n <= 0) {
    blank_record(*t);
    return 1;
  }
  return load(*t, n);
}

int seek_number(double value) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return no_table();
  IndexState* index = seek_index(s, *t);
  if (index == nullptr) return -1;
  if (!index->ndx->numeric()) return kAtEnd;
  unsigned char key[8];
  std::memcpy(key, &value, sizeof key);
  return seek_key(*t, *index, key, sizeof key);
}

int seek_text(std::string_view text) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return no_table();
  IndexState* index = seek_index(s, *t);
  if (index == nullptr) return -1;
  if (index->key_type == 'C') {
    int length = std::min<int>(static_cast<int>(text.size()), index->ndx->key_length());
    return seek_key(*t, *index, reinterpret_cast<const unsigned char*>(text.data()), length);
  }
  std::string copy(text);
  double value = 0;
  if (index->key_type == 'D') {
    copy.resize(kStoredDateLength, ' ');
    if (date_to_number(copy.c_str(), &value) == -1) {
      report_error(515, {copy});
      return -1;
    }
  } else {
    value = text_to_double(copy.c_str(), static_cast<int>(copy.size()));
  }
  return seek_number(value);
}

long record_number() {
  TableState* t = store_state().current();
  return t == nullptr ? 0 : t->recno;
}

long record_count() {
  TableState* t = store_state().current();
  return t == nullptr ? 0 : t->dbf->record_count();
}

int is_deleted() {
  TableState* t = store_state().current();
  return t != nullptr && t->buffer[0] == '*' ? 1 : 0;
}

}  // namespace cb
