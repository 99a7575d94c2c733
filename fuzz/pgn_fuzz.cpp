// Fuzz target for the PGN reader and the personal games made from its games: any bytes read as
// PGN, their games turned into records for a player named by the first bytes. Besides the
// sanitizers' checks: a file that cannot be read gives no game and a line inside the text;
// games begin on lines in order; every record has the personal games' record length and the
// game numbers go on one by one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/pgn_reader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

const std::vector<FieldDescriptor>& personal_fields() {
  static const std::vector<FieldDescriptor> fields =
      fuzz_field_descriptors(personal_games_layout());
  return fields;
}
constexpr std::size_t kNameBytes = 4;  // the player's name: the input's first bytes

}  // namespace

int fuzz_pgn(const std::uint8_t* data, std::size_t size) {
  std::size_t name_size = std::min(size, kNameBytes);
  std::string player(reinterpret_cast<const char*>(data), name_size);
  std::string_view text(reinterpret_cast<const char*>(data) + name_size, size - name_size);
  PgnFile file = pgn_read(text);
  long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  if (!file.problem.empty()) {
    if (!file.games.empty()) fuzz_fault("games from a file that cannot be read");
    if (file.problem_line < 1 || file.problem_line > lines) fuzz_fault("a problem off the text");
    return 0;
  }
  long line = 0;
  for (const PgnGame& game : file.games) {
    if (game.line < line || game.line > lines) fuzz_fault("games out of line order");
    line = game.line;
    if (game.plies < 0) fuzz_fault("a game with fewer than no moves");
  }
  if (player.empty()) return 0;
  PersonalGames games = personal_games(file.games, player, personal_fields(), 0);
  if (!games.problems.empty()) return 0;  // game numbers past 999, for one
  if (games.records.size() + games.left_out.size() != file.games.size()) {
    fuzz_fault("a game neither taken nor left out");
  }
  for (std::size_t i = 0; i < games.records.size(); ++i) {
    const std::string& record = games.records[i].image;
    if (record.size() != fuzz_record_length(personal_fields()))
      fuzz_fault("a record of the wrong length");
    if (std::stol(record.substr(1, 3)) != static_cast<long>(i + 1)) fuzz_fault("game numbers skip");
  }
  return 0;
}

}  // namespace cb
