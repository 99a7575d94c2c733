// fault_tool_store_check [reindex]: opens the chess tables of the current folder as clubbook
// does, runs clubbook's Reindex first when asked, then the store's own check of every index
// against its table. Prints each problem found and ends with 1 when there is one, or when an
// error was reported on the way (with a reindex, other than an index found damaged at open).
#include <cstdio>
#include <cstring>

#include "clubbook/app/main_menu.h"
#include "clubbook/store/store_check.h"
#include "clubbook/ui/window.h"
#include "tests/faults/tool_support.h"

namespace {

int problems_of_index(int index, const char* name) {
  if (index < 0) {
    std::printf("%s: not open\n", name);
    return 1;
  }
  std::vector<std::string> problems = cb::store_check_index(index);
  for (const std::string& problem : problems) std::printf("%s: %s\n", name, problem.c_str());
  return static_cast<int>(problems.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool reindex_first = argc > 1 && std::strcmp(argv[1], "reindex") == 0;
  cb::fault_tool::open_chess_tables();
  // An index found damaged at the open (140 with its name) is what the reindex is there for.
  int repaired = reindex_first ? cb::fault_tool::reported_index_damage() : 0;
  if (reindex_first) {
    // The menu window stays current through the reindex, as it does in clubbook.
    cb::window_define(2, 20, 20, 52);
    cb::window_activate(-1);
    cb::reindex_all();
  }
  const cb::ChessTables& tables = cb::chess_tables();
  int problems =
      problems_of_index(tables.ch1, "CH1.NDX") + problems_of_index(tables.ch2, "CH2.NDX") +
      problems_of_index(tables.ch3, "CH3.NDX") + problems_of_index(tables.ch4, "CH4.NDX");
  if (cb::close_all() != 0) ++problems;
  int errors = cb::fault_tool::reported_errors() - repaired;
  std::printf("%d problems, %d errors\n", problems, errors);
  return problems == 0 && errors == 0 ? 0 : 1;
}
