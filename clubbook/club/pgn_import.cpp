/*
 * Turns parsed PGN games into record images of the personal games table. For each game
 * personal_games first settles which side the player had and whether the result is decided; a game
 * that fails either test goes to left_out with its reason. The others have their tags turned into
 * text by field name, and stored_value then turns that text into each field's stored characters in
 * the table's field order. A value that a field refuses puts the game in problems instead of
 * records. Letters replaced on the way are gathered in the caller's FoldedLetters, if there is
 * one.
 */
#include "clubbook/club/pgn_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "clubbook/formats/unaccented_letter.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr long kMostMoves = 99;

// The tags whose text goes into a field of the same meaning.
constexpr std::pair<const char*, const char*> kTextTags[] = {
    {"Event", "EVENT"}, {"White", "WHITE"}, {"Black", "BLACK"}};

// Accepts digits only, so a sign, a blank or a "?" makes it false and leaves value untouched. The
// limit of nine digits keeps std::stol within a 32-bit long, where it would otherwise throw.
bool whole_number(const std::string& text, long* value) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *value = std::stol(text);
  return true;
}

// The tag's text cut to width characters: a letter the code page lacks as its closest letter
// without the accent (counted), any other character it lacks as "?".
std::string fitted_text(const std::string& text, int width, FoldedLetters* folded) {
  // The width is counted in characters, not bytes: the text is still UTF-8 here, where one
  // character may take several bytes.
  std::string fitted;
  int characters = 0;
  for (std::size_t at = 0; at < text.size() && characters < width; ++characters) {
    std::size_t start = at;
    long cp = next_utf8(text, &at);
    if (cp >= 0 && unicode_to_cp437(static_cast<char32_t>(cp)) >= 0) {
      fitted += text.substr(start, at - start);
      continue;
    }
    // A negative code has no letter to fall back on, so it becomes "?" like a character without a
    // closest letter.
    char32_t letter = cp >= 0 ? unaccented_letter(static_cast<char32_t>(cp)) : 0;
    if (letter == 0) {
      fitted += "?";
      continue;
    }
    append_utf8(fitted, letter);
    if (folded != nullptr) folded->add(static_cast<char32_t>(cp), letter);
  }
  return fitted;
}

// The words of a name: letters and digits between blanks, commas and dots, in lower case.
std::vector<std::string> name_words(const std::string& name) {
  // The last word is the one being built. A separator opens a new word only when the last has
  // letters, so ", " makes one break, and an empty word left at the end is dropped: blank text
  // gives no words at all.
  std::vector<std::string> words(1);
  for (char c : name) {
    if (c == ' ' || c == ',' || c == '.' || c == '\t') {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// The initial works one way only: "a" in the player's name matches "alex" in the tag, but "alex"
// in the player's name does not match "a" in the tag.
bool word_matches(const std::string& ours, const std::string& theirs) {
  return ours.size() == 1 ? theirs.compare(0, 1, ours) == 0 : ours == theirs;
}

// PGN's YYYY.MM.DD as YYYY-MM-DD; "" for a date with an unknown part ("??") or none.
std::string game_date(const std::string& tag) {
  // Only the shape is checked, ten characters with dots in the fifth and eighth places;
  // "2024.03.09" becomes "2024-03-09".
  if (tag.size() != 10 || tag[4] != '.' || tag[7] != '.' || tag.find('?') != std::string::npos) {
    return "";
  }
  return tag.substr(0, 4) + "-" + tag.substr(5, 2) + "-" + tag.substr(8, 2);
}

// A usable PlyCount tag goes before the plies counted by the reader. A last move by White alone
// counts as a full move: 41 plies give 21 moves, and 250 plies give 125, cut to 99.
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

// The white flag means something only when the reason is empty, so callers must test the reason
// first.
Side players_side(const PgnGame& game, const std::string& player) {
  bool white = tag_names_player(game.tag("White"), player);
  bool black = tag_names_player(game.tag("Black"), player);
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

// The termination mark stands in only when there is no Result tag; a tag that is present wins even
// if it holds no decided result.
std::string game_result(const PgnGame& game) {
  return game.has_tag("Result") ? game.tag("Result") : game.termination;
}

// The opponent's grade from a usable Elo (a whole number above 0), else "" with the reason.
std::string opponent_grade(const PgnGame& game, bool white, std::string* why) {
  const char* tag = white ? "BlackElo" : "WhiteElo";
  long elo = 0;
  if (whole_number(game.tag(tag), &elo) && elo > 0) return std::to_string(grade_of_elo(elo));
  *why = game.has_tag(tag) ? "blank: the opponent's Elo is not a rating (" + std::string(tag) +
                                 " \"" + game.tag(tag) + "\")"
                           : "blank: the game has no " + std::string(tag) + " tag";
  return "";
}

std::map<std::string, std::string> record_values(const PgnGame& game, bool white,
                                                 const std::vector<FieldDescriptor>& fields,
                                                 FoldedLetters* folded, std::string* grade_why) {
  // A field the table lacks has width 0, which makes fitted_text return an empty text.
  auto width = [&](const char* name) {
    for (const FieldDescriptor& f : fields) {
      if (std::string(f.name) == name) return f.width;
    }
    return 0;
  };
  std::map<std::string, std::string> values;
  values["DATE"] = game_date(game.tag("Date"));
  for (const auto& [tag, field] : kTextTags)
    values[field] = fitted_text(game.tag(tag), width(field), folded);
  values["RESULT"] = players_score(game_result(game), white);
  values["GRADE"] = opponent_grade(game, white, grade_why);
  values["MOVES"] = std::to_string(full_moves(game));
  values["NOTES"] = fitted_text(game.tag("ECO"), width("NOTES"), folded);
  return values;
}

}  // namespace

// For example, 2200 gives 1500 / 7.5 = 200.
long grade_of_elo(long elo) {
  return std::lround((static_cast<double>(elo) - 700) / 7.5);
}

bool tag_names_player(const std::string& tag, const std::string& player) {
  std::vector<std::string> ours = name_words(player), theirs = name_words(tag);
  // Without this a blank name would be found in any tag, since all_of is true for an empty list.
  if (ours.empty()) return false;
  auto in_tag = [&](const std::string& word) {
    return std::any_of(theirs.begin(), theirs.end(),
                       [&](const std::string& t) { return word_matches(word, t); });
  };
  // The tag may have more words than the name, but each word of the name must be found in it.
  if (std::all_of(ours.begin(), ours.end(), in_tag)) return true;
  std::string together;
  for (const std::string& word : ours) together += word;
  return std::find(theirs.begin(), theirs.end(), together) != theirs.end();
}

PersonalGames personal_games(const std::vector<PgnGame>& games, const std::string& player,
                             const std::vector<FieldDescriptor>& fields, long last_game_no,
                             FoldedLetters* folded) {
  PersonalGames out;
  long game_no = last_game_no;
  for (const PgnGame& game : games) {
    Side side = players_side(game, player);
    std::string result = game_result(game);
    // The result is looked at only once the side is known, because the score depends on it; an
    // earlier reason is therefore never replaced.
    if (side.reason.empty() && players_score(result, side.white).empty()) {
      side.reason = "result " + (result.empty() ? std::string("missing") : result);
    }
    if (!side.reason.empty()) {
      out.left_out.push_back(
          {game.line, game.tag("White") + " - " + game.tag("Black"), side.reason});
      continue;
    }
    ReadRecord record;
    record.line = game.line;
    std::map<std::string, std::string> values =
        record_values(game, side.white, fields, folded, &record.blank_grade_why);
    // Games left out above use up no number. A game that meets a problem below has already taken
    // its own, so the records can then have a gap.
    values["GAME_NO"] = std::to_string(++game_no);
    // A record image opens with the deletion mark, a blank for a record that is not deleted; the
    // fields follow without separators.
    record.image = " ";
    bool sound = true;
    for (const FieldDescriptor& f : fields) {
      std::string stored, why;
      // A field that record_values does not fill gets an empty text here, as operator[] adds the
      // missing entry.
      if (!stored_value(f, values[f.name], &stored, &why)) {
        out.problems.push_back({game.line, f.name, why});
        sound = false;
        // Blanks of the field's width stand in so that the loop can go on and report the game's
        // other problems too; the image itself is not kept.
        stored.assign(static_cast<std::size_t>(f.width), ' ');
      }
      record.image += stored;
    }
    if (sound) out.records.push_back(std::move(record));
  }
  return out;
}

}  // namespace cb
