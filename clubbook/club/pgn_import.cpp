#include "clubbook/club/pgn_import.h"

#include <cctype>
#include <cmath>
#include <map>

#include "clubbook/club/field_values.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr long kMostMoves = 99;

// The tags whose text goes into a field of the same meaning.
constexpr std::pair<const char*, const char*> kTextTags[] = {
    {"Event", "EVENT"}, {"White", "WHITE"}, {"Black", "BLACK"}};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool whole_number(const std::string& text, long* value) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *value = std::stol(text);
  return true;
}

// The tag's text cut to width characters, each one the code page lacks shown as "?".
std::string fitted_text(const std::string& text, int width) {
  std::string fitted;
  int characters = 0;
  for (std::size_t at = 0; at < text.size() && characters < width; ++characters) {
    std::size_t start = at;
    long cp = next_utf8(text, &at);
    bool known = cp >= 0 && unicode_to_cp437(static_cast<char32_t>(cp)) >= 0;
    fitted += known ? text.substr(start, at - start) : "?";
  }
  return fitted;
}

// PGN's YYYY.MM.DD as YYYY-MM-DD; "" for a date with an unknown part ("??") or none.
std::string game_date(const std::string& tag) {
  if (tag.size() != 10 || tag[4] != '.' || tag[7] != '.' || tag.find('?') != std::string::npos) {
    return "";
  }
  return tag.substr(0, 4) + "-" + tag.substr(5, 2) + "-" + tag.substr(8, 2);
}

long full_moves(const PgnGame& game) {
  long plies = game.plies;
  long counted = 0;
  if (whole_number(game.tag("PlyCount"), &counted)) plies = counted;
  return std::min((plies + 1) / 2, kMostMoves);
}

struct Side {
  bool white = false;
  std::string reason;  // why the game is left out, "" when it goes in
};

Side players_side(const PgnGame& game, const std::string& player) {
  std::string name = lower(player);
  bool white = lower(game.tag("White")).find(name) != std::string::npos;
  bool black = lower(game.tag("Black")).find(name) != std::string::npos;
  if (white && black) return {false, "\"" + player + "\" on both sides"};
  if (!white && !black) return {false, "\"" + player + "\" on neither side"};
  return {white, ""};
}

// The player's score: "1", "0.5" or "0"; "" for a game without a decided result.
std::string players_score(const std::string& result, bool white) {
  if (result == "1/2-1/2") return "0.5";
  if (result == "1-0") return white ? "1" : "0";
  if (result == "0-1") return white ? "0" : "1";
  return "";
}

std::string game_result(const PgnGame& game) {
  return game.has_tag("Result") ? game.tag("Result") : game.termination;
}

std::map<std::string, std::string> record_values(const PgnGame& game, bool white,
                                                 const std::vector<FieldDescriptor>& fields) {
  auto width = [&](const char* name) {
    for (const FieldDescriptor& f : fields) {
      if (std::string(f.name) == name) return f.width;
    }
    return 0;
  };
  std::map<std::string, std::string> values;
  values["DATE"] = game_date(game.tag("Date"));
  for (const auto& [tag, field] : kTextTags)
    values[field] = fitted_text(game.tag(tag), width(field));
  values["RESULT"] = players_score(game_result(game), white);
  long elo = 0;
  if (whole_number(game.tag(white ? "BlackElo" : "WhiteElo"), &elo)) {
    values["GRADE"] = std::to_string(grade_of_elo(elo));
  }
  values["MOVES"] = std::to_string(full_moves(game));
  values["NOTES"] = fitted_text(game.tag("ECO"), width("NOTES"));
  return values;
}

}  // namespace

long grade_of_elo(long elo) {
  return std::lround((static_cast<double>(elo) - 700) / 7.5);
}

PersonalGames personal_games(const std::vector<PgnGame>& games, const std::string& player,
                             const std::vector<FieldDescriptor>& fields, long last_game_no) {
  PersonalGames out;
  long game_no = last_game_no;
  for (const PgnGame& game : games) {
    Side side = players_side(game, player);
    std::string result = game_result(game);
    if (side.reason.empty() && players_score(result, side.white).empty()) {
      side.reason = "result " + (result.empty() ? std::string("missing") : result);
    }
    if (!side.reason.empty()) {
      out.left_out.push_back(
          {game.line, game.tag("White") + " - " + game.tag("Black"), side.reason});
      continue;
    }
    std::map<std::string, std::string> values = record_values(game, side.white, fields);
    values["GAME_NO"] = std::to_string(++game_no);
    std::string record = " ";
    for (const FieldDescriptor& f : fields) {
      std::string stored, why;
      if (!stored_value(f, values[f.name], &stored, &why)) {
        out.problem = "line " + std::to_string(game.line) + ": " + f.name + ": " + why;
        out.records.clear();
        return out;
      }
      record += stored;
    }
    out.records.push_back(std::move(record));
  }
  return out;
}

}  // namespace cb
