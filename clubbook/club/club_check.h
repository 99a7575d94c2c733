// The store's integrity check over the club's four index files and their tables: one line per
// problem, naming its file ("CH2.NDX: record 7: not indexed"). Reads only.
#pragma once

#include <string>
#include <vector>

namespace cb {

struct ChessTables;

// Checks every index the tables hold open; an index that could not be opened is not checked
// (its opening has been reported).
std::vector<std::string> club_check(const ChessTables& tables);

}  // namespace cb
