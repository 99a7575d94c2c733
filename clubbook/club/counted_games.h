// The club games that count for the grading list, walked in CH2 (player) order: not deleted, of
// a player numbered above 0, and dated inside the period when one is given. The grading list
// tallies them; the players' pages list them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/date_window.h"
#include "clubbook/store/store.h"

namespace cb {

// visit(player, fields) is called with each such game's record current.
template <typename Visit>
void walk_counted_games(const std::optional<std::string>& since,
                        const std::optional<std::string>& until, Visit visit) {
  const ChessTables& t = chess_tables();
  if (t.chess2 < 0) return;
  const ClubFields& f = t.club;
  table_select(t.chess2);
  index_select(t.ch2);
  for (go_top(); !is_eof(); skip(1)) {
    auto player = static_cast<std::int16_t>(field_integer(f.player));
    if (player <= 0 || is_deleted() || !date_inside(since, until, field_stored_chars(f.date))) {
      continue;
    }
    visit(player, f);
  }
}

}  // namespace cb
