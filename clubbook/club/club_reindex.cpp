#include "clubbook/club/club_reindex.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

// Every index of the selected table; false when one failed.
bool rebuild_selected_table(const ReindexProgress& progress) {
  bool all = true;
  for (int index : table_indexes()) {
    bool rebuilt = reindex(index) == 0;
    all = all && rebuilt;
    if (progress.index_done) progress.index_done(index_name(index), rebuilt);
  }
  return all;
}

// A table's index files are opened first where they are not: a file put back since start-up is
// rebuilt too, and one still missing is reported, not passed over.
bool rebuild_table(int table, const ReindexProgress& progress) {
  if (table < 0) return false;
  bool all_open = chess_tables_open_indexes(table);
  return rebuild_selected_table(progress) && all_open;
}

}  // namespace

int club_reindex(const ReindexProgress& progress) {
  bool sound = rebuild_table(chess_tables_select_options(), progress);
  if (progress.before_table) progress.before_table(1);
  sound = rebuild_table(table_open("CHESS2"), progress) && sound;
  if (progress.before_table) progress.before_table(2);
  sound = rebuild_table(table_open("CHESS3"), progress) && sound;
  return sound ? 0 : -1;
}

}  // namespace cb
