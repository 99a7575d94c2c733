// fault_tool_reindex_loop [rounds]: opens the chess tables of the current folder as clubbook
// does and, round after round, adds a club game (so that the new indexes differ from the old
// ones) and runs clubbook's Reindex, printing "reindexed <round>" after each. Runs until
// killed, or for the given rounds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clubbook/app/main_menu.h"
#include "tests/faults/tool_support.h"

int main(int argc, char** argv) {
  long wanted = argc > 1 ? std::atol(argv[1]) : -1;
  cb::fault_tool::open_chess_tables();
  const cb::ChessTables& tables = cb::chess_tables();
  if (tables.chess2 < 0 || tables.ch2 < 0 || tables.ch3 < 0) return 1;
  // The menu window stays current through the reindex, as it does in clubbook.
  cb::window_define(2, 20, 20, 52);
  cb::window_activate(-1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (long n = 1; wanted < 0 || n <= wanted; ++n) {
    cb::table_select(tables.chess2);
    cb::go_record(0);
    // Players run down, so that each new game's key goes to the front of CH2.
    std::string player = std::to_string(999 - n % 999);
    char* raw = cb::field_raw(tables.club.player);
    std::memset(raw, ' ', 3);
    std::memcpy(raw + 3 - player.size(), player.data(), player.size());
    if (cb::append_record() != 0) return 1;
    cb::reindex_all();
    if (cb::fault_tool::reported_errors() != 0) return 1;
    std::printf("reindexed %ld\n", n);
  }
  return cb::close_all() == 0 && cb::fault_tool::reported_errors() == 0 ? 0 : 1;
}
