/*
 * Sets up the table store first and then opens the club's tables on it, and matches index
 * references against table references to tell which indexes failed alone.
 */
#include "clubbook/club/club_session.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/store/store.h"

namespace cb {

int club_store_start() {
  return store_init();
}

void club_session_start() {
  club_store_start();
}

std::vector<UnopenedIndex> club_unopened_indexes(const ChessTables& t) {
  struct Expected {
    int table;
    int index;
    const char* index_file;
    const char* table_file;
  };
  const Expected expected[] = {{t.chess1, t.ch1, "CH1.NDX", "CHESS1.DBF"},
                               {t.chess2, t.ch2, "CH2.NDX", "CHESS2.DBF"},
                               {t.chess2, t.ch3, "CH3.NDX", "CHESS2.DBF"},
                               {t.chess3, t.ch4, "CH4.NDX", "CHESS3.DBF"}};
  std::vector<UnopenedIndex> unopened;
  for (const Expected& e : expected) {
    // A table that is itself closed is passed over with its indexes; CHESS2, when open, can give
    // two entries.
    if (e.table >= 0 && e.index < 0) unopened.push_back({e.index_file, e.table_file});
  }
  return unopened;
}

void club_open() {
  club_session_start();
  chess_tables_open();
}

}  // namespace cb
