// Imports that a kill or a power cut stopped part way, undone at the next start of any
// clubbook command and of the screens, before the tables are opened: each games table with an
// import's marker beside it is cut back to the records it had before that import, the indexes
// the stop left half written are rebuilt, and the marker goes.
#pragma once

#include <string>
#include <vector>

namespace cb {

struct UndoneImport {
  std::string table;    // "CHESS2.DBF"
  bool undone = false;  // false: the table cannot be written; the next start tries again
  long records = 0;     // the records the table is back at
  std::vector<std::string> rebuilt;  // the indexes rebuilt, "CH2.NDX"
  bool indexes_sound = true;         // false: an index could not be rebuilt (no room)
};

// Opens (for writing) and closes only the tables that have a marker; the store is left with no
// table open. Nothing is reported through the error reporter: the result says it all.
std::vector<UndoneImport> undo_unfinished_imports();

}  // namespace cb
