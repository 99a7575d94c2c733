// Appending many records to the selected table at once (an import), all or nothing.
//
// The records go to the file in blocks of about 64 KiB, after a marker (append_marker.h) that
// lets the next start undo an append a kill or a power cut stopped. Before each block the
// file's real length is taken: a record another program added meanwhile (one that does not
// heed our lock) is never written over. Once every record is in, they are read back and
// compared with what was written, and only then do the indexes take them: rebuilt once each
// (a large append) or given one entry per record, every changed block written once at the end
// (a small append into a large table). A stop asked for (a signal) is taken between blocks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// How the indexes take the new records: chosen by the sizes, or one way for tests and benches.
enum class IndexUpdate { kChoose, kRebuild, kEntries };

// The signal number that asks the append to stop at its next safe point, or 0 to go on.
using StopRequest = std::function<int()>;

struct AppendSettings {
  IndexUpdate update = IndexUpdate::kChoose;
  StopRequest stop;  // none: never stops
};

enum class AppendEnd {
  kAdded,        // every record and index entry is in
  kUndone,       // a failure or a stop: the table is back at its old records
  kNotUndone,    // a failure that even the cut back met: the records added so far stay
  kInterleaved,  // another program wrote records among ours: nothing was taken out
};

// kZeroed: one of ours that another program cut away (the file cut short while ours were
// written after the cut): its zero bytes are made a deleted record of blanks, so that every
// reader and a reindex still read the table.
enum class RecordOwner { kBefore, kOurs, kOther, kZeroed };

// A run of records (first to last, from 1) that one owner holds.
struct RecordRun {
  long first = 0;
  long last = 0;
  RecordOwner owner = RecordOwner::kBefore;
};

struct AppendOutcome {
  AppendEnd end = AppendEnd::kAdded;
  long before = 0;              // the table's records when the append began
  long added = 0;               // the records given to add
  int signal = 0;               // the signal that stopped it, when one did
  bool indexes_sound = true;    // false: an index is left for a reindex (it is found out of date)
  bool rebuilt = false;         // the indexes were rebuilt (not given entries)
  std::vector<RecordRun> runs;  // kInterleaved: whose each record is
};

// Which way the indexes take count new records in a table of total records (the new ones
// included), as measured: a rebuild reads every record, an entry costs a descent per index.
IndexUpdate chosen_index_update(long count, long total);

class TableAppend {
 public:
  // Begins on the selected table. Reports failures (then every add fails and finish undoes).
  explicit TableAppend(AppendSettings settings);
  ~TableAppend();
  TableAppend(const TableAppend&) = delete;
  TableAppend& operator=(const TableAppend&) = delete;

  // Adds record images (each the table's record length: the deletion mark, then the fields).
  // false once the append has failed or been stopped (finish then says how it ended).
  bool add(std::string_view record);
  // Writes what is left, checks the table and brings the indexes up to date.
  AppendOutcome finish();
  // Takes the records added so far out again (the caller found a reason not to go on).
  AppendOutcome undo();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// An append that a kill or a power cut stopped, found by its marker beside the selected table
// (opened for writing, before its indexes are opened, so that they are checked against the
// table as it was): the table is cut back to the count the marker holds. The marker stays
// until mend_after_unfinished_append, once the indexes are sound again.
struct UnfinishedAppend {
  bool found = false;   // the table has a marker
  long count = 0;       // the records it names (a marker left empty: the table's own)
  long records = 0;     // the records the table held
  bool undone = false;  // cut back (reports 160 when it could not be)
};
UnfinishedAppend undo_unfinished_append();
// After the table's indexes are opened (those the stop left half written are reported damaged,
// 140): each damaged one rebuilt (its name added to rebuilt), then the marker removed. false
// when an index could not be rebuilt or the marker removed (reported); the marker then stays.
bool mend_after_unfinished_append(std::vector<std::string>* rebuilt);

}  // namespace cb
