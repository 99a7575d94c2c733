// Opening, selecting, finding and closing tables and indexes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "clubbook/expr/expr.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/change_marker.h"
#include "clubbook/store/file.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {

namespace store_detail {

// Sole owner of the store's state. It is null until first use and again after store_reset, and
// store_state() tests for null to decide whether to make a new one.
std::unique_ptr<StoreState> state;

// The evaluator is given a raw pointer to the state, so it has to be pointed anew each time the
// object is replaced.
StoreState& make_state() {
  state = std::make_unique<StoreState>();
  expr_set_tables(state.get());
  return *state;
}

}  // namespace store_detail

namespace {

// A slot's position is the reference callers hold, so slots are never moved. The lowest empty one
// is reused: {A, null, B} gives 1, while {A, B} grows and gives 2. The slot stays null until the
// caller fills it.
template <typename Slot>
int free_slot(std::vector<std::unique_ptr<Slot>>& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) return static_cast<int>(i);
  }
  slots.emplace_back();
  return static_cast<int>(slots.size()) - 1;
}

// The key type the index's expression gives, checked against the header; 0 after a report.
char checked_key_type(const NdxIndex& ndx, const ExprCode& code) {
  if (expr_value(code) == nullptr) return 0;
  char type = expr_result_type();
  const NdxHeader& header = ndx.header();
  bool fits = false;
  if (type == 'L') {
    report_index_error(350, {ndx.name()});
    return 0;
  }
  if (type == 'N' || type == 'D') fits = header.key_type == 1;
  if (type == 'C') fits = header.key_type == 0 && expr_result_length() == header.key_length;
  if (!fits) {
    report_index_error(360, {ndx.name()});
    return 0;
  }
  return type;
}

// Key expressions as dBASE compares them: without regard to case or surrounding blanks.
bool same_key_expression(std::string_view a, std::string_view b) {
  // Only the outer blanks go, so " player " equals "PLAYER" but "A + B" differs from "A+B". Text
  // that is all blanks becomes empty.
  auto trimmed = [](std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string_view();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  a = trimmed(a);
  b = trimmed(b);
  // The sizes are compared first because std::equal takes no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// An index opened with the key it must have. A file whose key is another (built with it,
// perhaps over another table), whose header is of no index (reported by its opening), or
// whose key type or length does not fit that key takes the required key, compiled against the
// selected table: its tree is damaged until reindex rebuilds it. The key type, or 0 after a
// report.
char required_key_type(NdxIndex& ndx, std::string_view key, long table_records, ExprCode* code) {
  const bool own_key = !ndx.unreadable() && same_key_expression(ndx.header().expression, key);
  if (!ndx.unreadable() && !own_key) report_index_error(140, {ndx.name()});
  if (expr_compile(std::string(key), code) < 0 || expr_value(*code) == nullptr) return 0;
  char type = expr_result_type();
  int length = type == 'C' ? expr_result_length() : 8;
  if (type == 'L') {
    report_index_error(350, {ndx.name()});
    return 0;
  }
  if (length < 1 || length > kNdxMaxKeyLength) {
    report_index_error(370, {ndx.name()});
    return 0;
  }
  const NdxHeader& header = ndx.header();
  const bool fits =
      type == 'C' ? header.key_type == 0 && header.key_length == length : header.key_type == 1;
  if (own_key && fits) {
    ndx.check_tree(table_records);
    return type;
  }
  if (own_key) report_index_error(360, {ndx.name()});
  ndx.take_key(std::string(key), type == 'C' ? 0 : 1, length);
  return type;
}

// Whether every entry's key is the key of its record, as the index's expression gives it on the
// record now (after a run that stopped part way through a change). The records are read in the
// index's order; a record that cannot be read is reported and counts as a key that differs.
bool keys_match_records(StoreState& s, TableState& t, IndexState& index) {
  NdxIndex& ndx = *index.ndx;
  std::vector<char> image(t.buffer.size(), 0);
  IndexKey key;
  NdxCursor cursor;
  bool match = true;
  for (bool more = ndx.first(&cursor); more && match; more = ndx.next(&cursor)) {
    match =
        t.dbf->read_record(ndx.record(cursor), image.data()) &&
        s.key_of(index, image.data(), &key) &&
        std::memcmp(key.data(), ndx.key(cursor), static_cast<std::size_t>(ndx.key_length())) == 0;
  }
  return match;
}

// Device and inode together identify a file whatever path led to it. Gives the index's reference,
// or -1 when the file is not open as an index.
int open_index_of_file(StoreState& s, const File& file) {
  for (std::size_t i = 0; i < s.indexes.size(); ++i) {
    const IndexState* index = s.indexes[i].get();
    if (index != nullptr && index->ndx->file().device() == file.device() &&
        index->ndx->file().inode() == file.inode()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

void store_reset() {
  if (store_detail::state) expr_set_tables(nullptr);
  store_detail::state.reset();
  file_open_for_reading_only(false);
}

void store_open_for_reading_only() {
  file_open_for_reading_only(true);
}

int store_init(const StoreSizes& sizes) {
  store_reset();
  StoreState& s = store_state();
  s.tables.reserve(static_cast<std::size_t>(std::max(0, sizes.table_slots)));
  s.indexes.reserve(static_cast<std::size_t>(std::max(0, sizes.index_slots)));
  // The reserve is taken whole if it can be, else 64 KiB less at each further try.
  for (long bytes = sizes.memory_reserve_bytes; bytes > 0; bytes -= 65536) {
    try {
      s.memory_reserve.assign(static_cast<std::size_t>(bytes), 0);
      break;
    } catch (const std::bad_alloc&) {
    }
  }
  return expr_init(sizes.expr_work_area_bytes) < 0 ? -1 : 0;
}

int table_open(std::string_view name) {
  StoreState& s = store_state();
  ResolvedName resolved = resolve_file_name(name, ".DBF");
  int open_already = table_find(name);
  if (open_already >= 0) {
    s.selected = open_already;
    return open_already;
  }
  std::unique_ptr<DbfTable> dbf = DbfTable::open(resolved.path, resolved.display);
  if (!dbf) return -1;
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    const TableState* t = s.tables[i].get();
    if (t != nullptr && t->dbf->file().device() == dbf->file().device() &&
        t->dbf->file().inode() == dbf->file().inode()) {
      s.selected = static_cast<int>(i);
      return s.selected;
    }
  }
  if (!dbf->file().lock_whole(false)) {
    report_table_error(400, {resolved.display});
    return -1;
  }
  auto table = std::make_unique<TableState>();
  table->changes_unfinished = change_marker_found(*dbf);
  table->wanted = resolved.wanted;
  table->buffer.assign(static_cast<std::size_t>(dbf->record_length()) + 1, ' ');
  table->buffer.back() = 0;
  table->dbf = std::move(dbf);
  int reference = free_slot(s.tables);
  s.tables[reference] = std::move(table);
  s.selected = reference;
  go_top();
  return reference;
}

// Gives the previous selection even when the reference is refused, so a caller can always pass the
// result back to restore it. Passing -1 changes nothing.
int table_select(int reference) {
  StoreState& s = store_state();
  int previous = s.selected;
  if (s.table(reference) != nullptr) s.selected = reference;
  return previous;
}

// Compares resolved names, so the extension may be left out. It compares no file identity, unlike
// table_open.
int table_find(std::string_view name) {
  StoreState& s = store_state();
  std::string wanted = resolve_file_name(name, ".DBF").wanted;
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    if (s.tables[i] && s.tables[i]->wanted == wanted) return static_cast<int>(i);
  }
  return -1;
}

const char* table_name() {
  TableState* t = store_state().current();
  return t == nullptr ? "" : t->dbf->name().c_str();
}

int index_open(std::string_view name) {
  return index_open_with_key(name, {});
}

int index_open_with_key(std::string_view name, std::string_view required_key) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) {
    report_error(240, {"When Calling 'i4open()'"});
    return -1;
  }
  int open_already = index_find(name);
  if (open_already >= 0) return open_already;
  ResolvedName resolved = resolve_file_name(name, ".NDX");
  // With its key known, a file of any bytes is opened to be rebuilt with that key.
  std::unique_ptr<NdxIndex> ndx = required_key.empty()
                                      ? NdxIndex::open(resolved.path, resolved.display)
                                      : NdxIndex::open_for_rebuild(resolved.path, resolved.display);
  if (!ndx) return -1;
  // The same file under another name: two trees kept apart in memory would overwrite each
  // other's blocks.
  if (int same = open_index_of_file(s, ndx->file()); same >= 0) return same;
  // An index belongs to its table: it is locked against other programs like the table.
  if (!ndx->lock(false)) {
    report_index_error(400, {resolved.display});
    return -1;
  }
  ExprCode code;
  char key_type = 0;
  if (!required_key.empty()) {
    key_type = required_key_type(*ndx, required_key, t->dbf->record_count(), &code);
  } else if (expr_compile(ndx->header().expression, &code) >= 0) {
    key_type = checked_key_type(*ndx, code);
    if (key_type != 0) ndx->check_tree(t->dbf->record_count());
  }
  if (key_type == 0) return -1;
  auto index = std::make_unique<IndexState>();
  index->ndx = std::move(ndx);
  index->wanted = resolved.wanted;
  index->table = s.selected;
  index->code = std::move(code);
  index->key_type = key_type;
  int reference = free_slot(s.indexes);
  s.indexes[reference] = std::move(index);
  t->indexes.push_back(reference);
  t->order = reference;
  IndexState& opened = *s.indexes[reference];
  if (t->changes_unfinished && !opened.ndx->damaged() && !keys_match_records(s, *t, opened)) {
    report_index_error(140, {opened.ndx->name()});
    opened.ndx->mark_damaged();
  }
  return reference;
}

int index_find(std::string_view name) {
  StoreState& s = store_state();
  std::string wanted = resolve_file_name(name, ".NDX").wanted;
  for (std::size_t i = 0; i < s.indexes.size(); ++i) {
    if (s.indexes[i] && s.indexes[i]->wanted == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Gives the previous order, where -1 means record-number order or no selected table. An index
// belonging to another table is ignored.
int index_select(int reference) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return -1;
  int previous = t->order;
  IndexState* index = s.index(reference);
  if (reference == -1) {
    t->order = -1;
  } else if (index != nullptr && index->table == s.selected) {
    t->order = reference;
  }
  return previous;
}

// In record-number order this falls back to the index opened last, so it does not tell whether an
// order is set.
int index_selected() {
  TableState* t = store_state().current();
  if (t == nullptr) return -1;
  if (t->order >= 0) return t->order;
  return t->indexes.empty() ? -1 : t->indexes.back();
}

std::vector<int> table_indexes() {
  TableState* t = store_state().current();
  return t == nullptr ? std::vector<int>() : t->indexes;
}

const char* index_name(int reference) {
  IndexState* index = store_state().index(reference);
  return index == nullptr ? "" : index->ndx->name().c_str();
}

char index_key_type(int reference) {
  IndexState* index = store_state().index(reference);
  return index == nullptr ? 0 : index->key_type;
}

int close_all() {
  StoreState& s = store_state();
  int result = 0;
  std::tm today = platform_local_time();
  for (auto& index : s.indexes) {
    if (index && !index->ndx->write_pending()) result = -1;
  }
  for (auto& table : s.tables) {
    if (table && table->dbf->changed() && !table->dbf->write_last_update(today)) result = -1;
    if (table) unmark_table_changing(s, *table);
  }
  s.indexes.clear();
  s.tables.clear();  // closing each file releases its lock
  s.selected = -1;
  return result;
}

}  // namespace cb
