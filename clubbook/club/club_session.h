// The club's files as one service that the screens, the command line, the benchmarks and the
// tests share: the table store set up as the program runs it, then the three tables with their
// four index files and field references (chess_tables()). No window table: the screens set up
// their own.
#pragma once

#include <string>
#include <vector>

namespace cb {

// A fresh table store sized as the program sizes it (StoreSizes). 0, or -1.
int club_store_start();

// club_store_start.
void club_session_start();

// club_session_start, then the tables opened as at start-up. A file that cannot be opened has
// been reported through the installed error reporter; its references stay invalid.
void club_open();

// The index files that are not open although their table is (a file of another table's, or a
// key that does not fit the table), each as "CH2.NDX" with its table, "CHESS2.DBF".
struct UnopenedIndex {
  std::string index;
  std::string table;
};
struct ChessTables;
std::vector<UnopenedIndex> club_unopened_indexes(const ChessTables& tables);

}  // namespace cb
