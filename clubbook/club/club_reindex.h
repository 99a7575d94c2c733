// Rebuilding every index file of the three tables, table by table (CHESS1, CHESS2, CHESS3),
// as "Reindex Database" does. A table that cannot be opened is not rebuilt: its reindex would
// rebuild the indexes of the table left selected instead.
#pragma once

#include <functional>
#include <string>

namespace cb {

struct ReindexProgress {
  // Before the second and the third table: 1 for CHESS2, 2 for CHESS3.
  std::function<void(int table)> before_table;
  // After each index file's rebuild, with its name ("CH2.NDX") and whether it was rebuilt.
  std::function<void(const std::string& index, bool rebuilt)> index_done;
};

// 0: every index file of the three tables is rebuilt and sound, whatever state its file was
// in (see index_open_with_key); -1 when a table or an index file could not be opened (missing:
// the program never creates its files) or an index could not be rebuilt (the store has
// reported why).
int club_reindex(const ReindexProgress& progress);

}  // namespace cb
