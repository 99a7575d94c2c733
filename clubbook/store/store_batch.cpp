// Appending many records at once: see append_batch.h.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/append_batch.h"
#include "clubbook/store/append_marker.h"
#include "clubbook/store/change_marker.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {

namespace {

// About this many bytes of records go to the file in one write.
constexpr std::size_t kBlockBytes = 64 * 1024;
// Records read back at a time to compare them with what was written.
constexpr long kRecordsPerRead = 4096;
// Giving one new record its entries costs about as much as rebuilding the indexes costs for
// this many records of the table (about 4 us against 0.13 us, measured with
// bench/append_paths_bench at 300,000 and 3,000,000 games: the two cross near 8,000 and 95,000
// new records).
constexpr long kRebuiltRecordsPerEntry = 32;

// A short sum of a record's bytes: enough to tell a record another program wrote in place of
// ours from ours, without keeping our records.
std::uint32_t record_sum(const char* record, std::size_t length) {
  std::uint64_t sum = 0x9E3779B97F4A7C15ULL ^ length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, record + i, sizeof word);
    sum = (sum ^ word) * 0xFF51AFD7ED558CCDULL;
    sum ^= sum >> 32;
  }
  for (; i < length; ++i) sum = (sum ^ static_cast<unsigned char>(record[i])) * 0x100000001B3ULL;
  return static_cast<std::uint32_t>(sum ^ (sum >> 29));
}

bool any_unique_index(StoreState& s, const TableState& t) {
  return std::any_of(t.indexes.begin(), t.indexes.end(),
                     [&](int index) { return s.index(index)->ndx->header().unique; });
}

}  // namespace

IndexUpdate chosen_index_update(long count, long total) {
  return count * kRebuiltRecordsPerEntry >= total ? IndexUpdate::kRebuild : IndexUpdate::kEntries;
}

struct TableAppend::State {
  StoreState& s = store_state();
  TableState* t = nullptr;
  AppendSettings settings;
  AppendOutcome outcome;
  std::size_t record_length = 0;
  std::string block;                // records not yet written
  std::vector<std::uint32_t> sums;  // of every record written, in order
  bool marked = false;              // the marker is on disk
  bool entries_in_memory = false;   // index entries added, not yet written
  bool indexes_written = false;     // the index files hold the new records
  bool over = false;                // failed, stopped or finished: nothing more is added
  bool changed_before = false;      // the table was written in this run before the append

  long written() const { return static_cast<long>(sums.size()); }
  std::string marker_name() const { return t->dbf->name() + kAppendMarkerSuffix; }

  bool begin();
  bool write_block();
  bool stop_asked();
  bool ours_intact(bool* foreign);
  bool add_entries();
  bool update_indexes();
  void forget_marker();
  AppendOutcome end(AppendEnd how);
  AppendOutcome take_out();
  AppendOutcome kept_interleaved();
};

bool TableAppend::State::begin() {
  t = s.current();
  if (t == nullptr) {
    report_error(240, {});
    return false;
  }
  record_length = t->buffer.size() - 1;  // the buffer ends with a NUL
  if (!t->dbf->refresh()) {
    report_table_error(140, {t->dbf->name()});
    return false;
  }
  for (int index : t->indexes) {
    if (!s.index(index)->ndx->write_pending()) return false;  // reported
  }
  outcome.before = t->dbf->record_count();
  changed_before = t->dbf->changed();
  // The marker is part of writing the table: a disk with no room for it has none for the
  // records either, and is told as the table's.
  if (!write_append_marker(t->dbf->file().path(), outcome.before)) {
    report_table_error(160, {t->dbf->name()});
    return false;
  }
  marked = true;
  // The indexes are changed too (an entry each, or a rebuild): a death before the close is
  // found by the full key check at the next open.
  if (!mark_table_changing(*t)) return false;
  block.reserve(kBlockBytes + record_length);
  return true;
}

bool TableAppend::State::stop_asked() {
  if (!settings.stop) return false;
  outcome.signal = settings.stop();
  return outcome.signal != 0;
}

bool TableAppend::State::write_block() {
  if (block.empty()) return true;
  if (!t->dbf->refresh()) {
    report_table_error(140, {t->dbf->name()});
    return false;
  }
  long count = t->dbf->record_count();
  if (count != outcome.before + written()) {
    if (written() > 0) return false;  // another program's records after ours: told by the caller
    // Records another program added before our first: they are the table's, kept.
    outcome.before = count;
    if (!write_append_marker(t->dbf->file().path(), count)) {
      report_table_error(160, {t->dbf->name()});
      return false;
    }
  }
  long first = 0;
  const long n = static_cast<long>(block.size() / record_length);
  if (!t->dbf->append_records(block.data(), n, &first)) return false;
  for (long i = 0; i < n; ++i)
    sums.push_back(record_sum(block.data() + i * record_length, record_length));
  block.clear();
  return true;
}

// Whether the table holds every record of ours where it was written, and nothing after them;
// foreign is set when another program's record stands among or after them.
bool TableAppend::State::ours_intact(bool* foreign) {
  *foreign = false;
  if (!t->dbf->refresh()) {
    report_table_error(140, {t->dbf->name()});
    return false;
  }
  long count = t->dbf->record_count();
  if (count < outcome.before + written()) {  // cut short by another program
    *foreign = true;
    return false;
  }
  std::vector<char> images(
      static_cast<std::size_t>(std::min(kRecordsPerRead, std::max(1L, written()))) * record_length);
  for (long done = 0; done < written(); done += kRecordsPerRead) {
    long n = std::min(kRecordsPerRead, written() - done);
    if (!t->dbf->read_records(outcome.before + done + 1, n, images.data())) return false;
    for (long i = 0; i < n; ++i) {
      if (record_sum(images.data() + i * record_length, record_length) != sums[done + i]) {
        *foreign = true;
      }
    }
  }
  *foreign = *foreign || count != outcome.before + written();
  return !*foreign;
}

// Every new record's entry in every index, in memory; the blocks are written afterwards.
bool TableAppend::State::add_entries() {
  entries_in_memory = true;
  std::vector<char> images(
      static_cast<std::size_t>(std::min(kRecordsPerRead, std::max(1L, written()))) * record_length);
  IndexKey key;
  for (long done = 0; done < written(); done += kRecordsPerRead) {
    long n = std::min(kRecordsPerRead, written() - done);
    const long first = outcome.before + done + 1;
    if (!t->dbf->read_records(first, n, images.data())) return false;
    for (long i = 0; i < n; ++i) {
      const char* image = images.data() + i * record_length;
      const auto record = static_cast<std::uint32_t>(first + i);
      for (int reference : t->indexes) {
        IndexState& index = *s.index(reference);
        NdxIndex& ndx = *index.ndx;
        if (!s.key_of(index, image, &key)) return false;
        if (!ndx.damaged() && ndx.may_hold_record(record)) {
          NdxCursor cursor;
          if (ndx.find(key.data(), record, &cursor)) {
            report_index_error(330, {ndx.name()});
            return false;
          }
        }
        if (ndx.header().unique && !ndx.damaged() && ndx.holds_key(key.data(), record)) {
          report_index_error(340, {ndx.name()});
          return false;
        }
        if (!ndx.insert_unwritten(key.data(), record)) return false;
      }
    }
  }
  return true;
}

bool TableAppend::State::update_indexes() {
  IndexUpdate update = settings.update;
  if (update == IndexUpdate::kChoose)
    update = chosen_index_update(written(), t->dbf->record_count());
  // A rebuild keeps the first record of a key twice in a unique index; an entry refuses it.
  if (any_unique_index(s, *t)) update = IndexUpdate::kEntries;
  outcome.rebuilt = update == IndexUpdate::kRebuild;
  if (outcome.rebuilt) {
    if (stop_asked()) return false;
    indexes_written = true;
    return reindex(-1) == 0;
  }
  if (!add_entries() || stop_asked()) return false;
  indexes_written = true;
  bool all = true;
  for (int reference : t->indexes) all = s.index(reference)->ndx->write_pending() && all;
  entries_in_memory = false;
  return all;
}

void TableAppend::State::forget_marker() {
  if (marked && remove_append_marker(t->dbf->file().path())) marked = false;
}

AppendOutcome TableAppend::State::end(AppendEnd how) {
  over = true;
  outcome.end = how;
  return outcome;
}

// Our records taken out again, when nothing of another program's stands among or after them.
AppendOutcome TableAppend::State::take_out() {
  if (t == nullptr) return end(AppendEnd::kUndone);
  if (entries_in_memory) {
    for (int reference : t->indexes) s.index(reference)->ndx->drop_unwritten();
    entries_in_memory = false;
  }
  bool foreign = false;
  if (written() > 0 && !ours_intact(&foreign) && foreign) return kept_interleaved();
  if (!t->dbf->cut_back(outcome.before)) {
    outcome.indexes_sound = false;
    return end(AppendEnd::kNotUndone);  // the marker stays: the next start cuts back
  }
  if (indexes_written && reindex(-1) != 0) outcome.indexes_sound = false;
  if (!changed_before) t->dbf->forget_changes();  // "nothing added": the header's date too
  blank_record(*t);
  forget_marker();
  return end(AppendEnd::kUndone);
}

// Another program's records stand among or after ours: everything stays, the indexes do not
// take the new records (they are found out of date at the next start), and the runs say whose
// each record is.
AppendOutcome TableAppend::State::kept_interleaved() {
  forget_marker();  // from now on a cut back at the next start would take their records
  if (entries_in_memory) {
    for (int reference : t->indexes) s.index(reference)->ndx->drop_unwritten();
    entries_in_memory = false;
  }
  const long count = t->dbf->record_count();
  std::vector<RecordRun>& runs = outcome.runs;
  auto mark = [&](long n, RecordOwner owner) {
    if (!runs.empty() && runs.back().owner == owner && runs.back().last == n - 1) {
      runs.back().last = n;
    } else {
      runs.push_back({n, n, owner});
    }
  };
  if (outcome.before > 0) runs.push_back({1, outcome.before, RecordOwner::kBefore});
  std::vector<char> image(record_length);
  for (long i = 0; i < written() && outcome.before + i + 1 <= count; ++i) {
    const long n = outcome.before + i + 1;
    RecordOwner owner = RecordOwner::kOther;
    if (t->dbf->read_records(n, 1, image.data())) {
      if (record_sum(image.data(), record_length) == sums[i]) {
        owner = RecordOwner::kOurs;
      } else if (std::find(image.begin(), image.end(), '\0') != image.end()) {
        owner = RecordOwner::kZeroed;  // a record of text has no zero byte
        std::fill(image.begin(), image.end(), ' ');
        image[0] = kDbfDeletedMark;
        t->dbf->write_record(n, image.data());  // a failure is reported
      }
    }
    mark(n, owner);
  }
  for (long n = outcome.before + written() + 1; n <= count; ++n) mark(n, RecordOwner::kOther);
  t->dbf->put_count_right();
  outcome.indexes_sound = indexes_written ? reindex(-1) == 0 : false;
  blank_record(*t);
  return end(AppendEnd::kInterleaved);
}

TableAppend::TableAppend(AppendSettings settings) : state_(std::make_unique<State>()) {
  state_->settings = std::move(settings);
  if (!state_->begin()) state_->end(AppendEnd::kUndone);
}

TableAppend::~TableAppend() {
  if (!state_->over) undo();
}

bool TableAppend::add(std::string_view record) {
  State& st = *state_;
  if (st.over) return false;
  if (record.size() != st.record_length) {
    report_table_error(160, {st.t->dbf->name()});
    st.take_out();
    return false;
  }
  st.block.append(record);
  ++st.outcome.added;
  if (st.block.size() < kBlockBytes) return true;
  if (st.stop_asked() || !st.write_block()) {
    bool foreign = false;
    if (st.written() > 0 && !st.ours_intact(&foreign) && foreign) {
      st.kept_interleaved();
    } else {
      st.take_out();
    }
    return false;
  }
  return true;
}

AppendOutcome TableAppend::finish() {
  State& st = *state_;
  if (st.over) return st.outcome;
  if (st.t == nullptr) return st.end(AppendEnd::kUndone);
  bool foreign = false;
  if (st.stop_asked() || !st.write_block()) {
    if (st.written() > 0 && !st.ours_intact(&foreign) && foreign) return st.kept_interleaved();
    return st.take_out();
  }
  if (!st.ours_intact(&foreign)) return foreign ? st.kept_interleaved() : st.take_out();
  if (!st.update_indexes() || st.stop_asked()) return st.take_out();
  // On disk before the marker goes, so that a power cut cannot leave the records without it.
  bool synced = st.t->dbf->file().sync();
  for (int reference : st.t->indexes) synced = st.s.index(reference)->ndx->sync() && synced;
  if (!synced) {
    report_error(160, {"Flushing Buffer of File:", st.t->dbf->name()});
    return st.take_out();
  }
  st.forget_marker();
  if (st.marked) {
    report_error(160, {st.marker_name()});
    return st.take_out();
  }
  blank_record(*st.t);
  return st.end(AppendEnd::kAdded);
}

AppendOutcome TableAppend::undo() {
  State& st = *state_;
  if (st.over) return st.outcome;
  return st.take_out();
}

UnfinishedAppend undo_unfinished_append() {
  UnfinishedAppend found;
  TableState* t = store_state().current();
  if (t == nullptr) return found;
  std::optional<long> count = read_append_marker(t->dbf->file().path());
  if (!count) return found;
  found.found = true;
  found.count = *count;
  if (!t->dbf->refresh()) return found;
  found.records = t->dbf->record_count();
  // The marker reaches the disk before the first record: one without its count was left
  // before any.
  if (*count < 0) found.count = found.records;
  found.undone = t->dbf->cut_back(std::min(found.count, found.records));
  blank_record(*t);
  return found;
}

bool mend_after_unfinished_append(std::vector<std::string>* rebuilt) {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) return false;
  bool mended = true;
  for (int reference : t->indexes) {
    NdxIndex& ndx = *s.index(reference)->ndx;
    if (!ndx.damaged()) continue;
    if (reindex(reference) != 0) {
      mended = false;
    } else if (rebuilt != nullptr) {
      rebuilt->push_back(ndx.name());
    }
  }
  return mended && remove_append_marker(t->dbf->file().path());
}

int append_records(const std::vector<std::string>& records) {
  TableAppend append(AppendSettings{});
  for (const std::string& record : records) {
    if (!append.add(record)) break;
  }
  AppendOutcome outcome = append.finish();
  switch (outcome.end) {
    case AppendEnd::kAdded:
      return 0;
    case AppendEnd::kNotUndone:
      return kAppendNotUndone;
    default:
      return -1;
  }
}

}  // namespace cb
