// A club written for the tests: the program's files, empty, in the current directory, the
// options record (movement 50), then the games in order through the table store.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {

struct ClubGame {
  const char* player;
  const char* name;
  const char* date;  // CCYYMMDD or ""
  const char* grade;
  const char* result;
  bool deleted = false;
};

// Leaves the tables open when keep_open, else closed with a fresh store.
inline void write_club_games(const std::vector<ClubGame>& games, bool keep_open = false) {
  ASSERT_EQ(create_chess_files(".", {2020, 1, 1}), 0);
  club_open();
  table_select(chess_tables().chess1);
  append_options_record("Sec Retary");
  table_select(chess_tables().chess2);
  int game_no = 0;
  for (const ClubGame& g : games) {
    append_values({{"PLAYER", g.player},
                   {"NAME", g.name},
                   {"GAME_NO", std::to_string(++game_no)},
                   {"DATE", g.date},
                   {"EVENT", "Club"},
                   {"GRADE", g.grade},
                   {"RESULT", g.result}});
    if (g.deleted) {
      ASSERT_EQ(delete_record(record_count()), 0);
    }
  }
  if (keep_open) return;
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

}  // namespace cb::test
