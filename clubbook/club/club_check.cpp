/*
 * Runs the store's index check on each of the four club indexes that is open and puts the index's
 * file name before each problem found.
 */
#include "clubbook/club/club_check.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"

namespace cb {

std::vector<std::string> club_check(const ChessTables& t) {
  std::vector<std::string> problems;
  for (int index : {t.ch1, t.ch2, t.ch3, t.ch4}) {
    if (index < 0) continue;
    std::string file = index_name(index);
    for (const std::string& problem : store_check_index(index)) {
      problems.push_back(file + ": " + problem);
    }
  }
  return problems;
}

}  // namespace cb
