// The integrity checker: after changes, tests (and anyone who doubts a file) ask it whether an
// open index and its table still agree. Every problem found is one line of text.
#pragma once

#include <string>
#include <vector>

namespace cb {

// Checks the index's tree (every leaf at one depth, each branch key its child's largest key,
// no block reached twice, the block count equal to the file length), that its entries run in
// (key, record number) order, that every record of the table has exactly one entry (a unique
// index: at most one, and every key once) whose key equals the key expression on the record,
// and that the table header's record count equals the count the file length gives. A key that
// is one numeric field is read from the record bytes; kEvaluator has every key worked out by
// the evaluator instead (tests compare the two).
enum class CheckKeys { kFastest, kEvaluator };
std::vector<std::string> store_check_index(int index, CheckKeys keys = CheckKeys::kFastest);

// The entries of an index in order, as (key bytes, record number), for comparing two indexes.
std::vector<std::pair<std::string, long>> store_index_entries(int index);

}  // namespace cb
