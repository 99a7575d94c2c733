// Removing the deleted records of the club's three tables for good, as dBASE's PACK does, with
// each table's indexes rebuilt. The records removed are told first, so that the command can
// list them.
#pragma once

#include <string>
#include <vector>

namespace cb {

struct RemovedRecord {
  long record = 0;   // its number before the pack
  std::string text;  // its fields as a CSV row in file order, as export writes them
};

struct TableToPack {
  int table = -1;
  std::string name;  // "CHESS2.DBF"
  std::vector<RemovedRecord> removed;
  long count = 0;  // records before the pack
};

// The tables of chess_tables() that hold deleted records, in the order CHESS1, CHESS2, CHESS3.
std::vector<TableToPack> tables_to_pack();

// Packs the table and rebuilds its indexes: pack_table's answer.
long pack_club_table(const TableToPack& table);

}  // namespace cb
