/*
 * Gathers the counted games of the club table by player in a single walk. walk_counted_games
 * chooses the records and calls back with the table standing on each one; game_of_record copies
 * what it needs from that record, so it must run inside the callback. The result is keyed by
 * player number and keeps each player's games in the order of the walk.
 */
#include "clubbook/club/player_games.h"

#include <string_view>

#include "clubbook/club/counted_games.h"
#include "clubbook/club/field_text.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

// Cuts blanks at both ends, for numbers stored with blanks before them; text of blanks alone gives
// "".
std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string without_trailing_blanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

ClubGame game_of_record(const ClubFields& f) {
  ClubGame game;
  game.record = record_number();
  game.date = std::string(field_stored_chars(f.date));
  double number = 0;
  // date_to_number answers 0 when it succeeds; otherwise date_number stays empty, which marks the
  // game as undated.
  if (date_to_number(game.date.c_str(), &number) == 0) game.date_number = number;
  game.event = without_trailing_blanks(field_chars(f.event));
  game.white = without_trailing_blanks(field_chars(f.white));
  game.black = without_trailing_blanks(field_chars(f.black));
  game.grade_text = trimmed(field_stored_chars(f.grade));
  game.result_text = trimmed(field_stored_chars(f.result));
  game.grade = field_number(f.grade);
  game.result = field_number(f.result);
  return game;
}

}  // namespace

std::map<int, PlayerGames> club_player_games(const PlayerGamesQuery& query) {
  std::map<int, PlayerGames> players;
  walk_counted_games(query.since, query.until, [&](std::int16_t player, const ClubFields& f) {
    // try_emplace leaves an existing entry alone, so number and name are set only at a player's
    // first game and later spellings of the name are ignored.
    auto [entry, first] = players.try_emplace(player);
    if (first) {
      entry->second.player = player;
      entry->second.name = std::string(field_chars(f.name));
    }
    entry->second.games.push_back(game_of_record(f));
  });
  return players;
}

}  // namespace cb
