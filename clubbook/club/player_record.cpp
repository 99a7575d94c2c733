/*
 * Works out a player's page from games already read. player_record first builds the game lines,
 * scored and in date order, and then derives the season lines and opponent lines from them, so the
 * scoring and the choice of side happen once. Seasons are found by comparing stored date text,
 * which works because CCYYMMDD sorts by date. The same GradeTallies sums give the grade after each
 * game and the grade of each season.
 */
#include "clubbook/club/player_record.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "clubbook/club/club_grades.h"
#include "clubbook/expr/convert.h"

namespace cb {

namespace {

// A hyphen parts words here as well, so a double-barrelled name can be matched by either half. No
// empty word is ever returned.
std::vector<std::string> name_words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '.' || c == ',' || c == '-') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A one-letter word of the side is taken as an initial. w[0] relies on name_words giving no empty
// words.
bool word_matches(const std::string& side_word, const std::vector<std::string>& name) {
  for (const std::string& w : name) {
    if (w == side_word) return true;
    if (side_word.size() == 1 && w[0] == side_word[0]) return true;
  }
  return false;
}

// Each word of the side must be in the player's name, not the other way round: "Whitlow" alone
// fits "Ann Whitlow", but "Ann B. Whitlow" does not, as no word of the name begins with "b". An
// empty side fits nobody.
bool side_is(const std::vector<std::string>& name, const std::string& side) {
  std::vector<std::string> words = name_words(side);
  if (words.empty()) return false;
  for (const std::string& w : words) {
    if (!word_matches(w, name)) return false;
  }
  return true;
}

int stored_year(const std::string& stored) {
  return std::atoi(stored.substr(0, 4).c_str());
}

std::string stored_of(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

std::vector<PlayerGameLine> lines_in_date_order(const PlayerGames& player, double movement) {
  std::vector<PlayerGameLine> lines;
  for (const ClubGame& game : player.games) {
    PlayerGameLine line;
    line.game = game;
    line.scored = score_game(game.result, game.grade, movement);
    line.colour = player_colour(player.name, game.white, game.black);
    if (line.colour == Colour::kWhite) line.opponent = game.black;
    if (line.colour == Colour::kBlack) line.opponent = game.white;
    if (line.colour == Colour::kUnknown) line.opponent = game.white + " - " + game.black;
    lines.push_back(std::move(line));
  }
  // Dated games come before undated ones, and two undated games compare as equal. The sort has to
  // be stable to keep games of one day in table order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const PlayerGameLine& a, const PlayerGameLine& b) {
                     if (a.game.date_number.has_value() != b.game.date_number.has_value())
                       return a.game.date_number.has_value();
                     return a.game.date_number && *a.game.date_number < *b.game.date_number;
                   });
  // The running grade needs the sorted lines, so it is worked out in a second pass. With undated
  // games last, they cannot change the grade shown after a dated one.
  GradeTallies tallies;
  for (PlayerGameLine& line : lines) {
    add_game(tallies, line.scored);
    if (grade_printable(tallies)) line.grade_after = printed_grade(grade_of(tallies));
  }
  return lines;
}

double points(GameOutcome outcome) {
  if (outcome == GameOutcome::kWin) return 1;
  if (outcome == GameOutcome::kDraw) return 0.5;
  return 0;
}

std::vector<SeasonLine> season_lines(const std::vector<PlayerGameLine>& lines, SeasonStart start) {
  struct Sums {
    GradeTallies tallies;
    double points = 0, opponents = 0;
    int results = 0;
  };
  std::map<std::string, Sums> by_season;
  for (const PlayerGameLine& line : lines) {
    // An undated game belongs to no season, and season_of needs a full stored date to cut up.
    if (!line.game.date_number) continue;
    Sums& s = by_season[season_of(line.game.date, start)];
    add_game(s.tallies, line.scored);
    // An input error still goes into the tallies through add_game, but is kept out of the points
    // and the opponents' mean, so the performance rests on games with a result only.
    if (line.scored.outcome != GameOutcome::kError) {
      s.points += points(line.scored.outcome);
      s.opponents += line.game.grade;
      s.results += 1;
    }
  }
  std::vector<SeasonLine> seasons;
  // The map goes by season name, and names that begin with a four-digit year sort oldest first.
  for (const auto& [name, s] : by_season) {
    SeasonLine season;
    season.season = name;
    season.games = static_cast<int>(s.tallies.games);
    season.score = s.points;
    if (grade_printable(s.tallies)) season.grade = printed_grade(grade_of(s.tallies));
    if (s.results > 0) {
      // With 6 points from 10 results against a mean grade of 120, this is 120 + (60 - 50) = 130.
      season.performance = s.opponents / s.results + (100.0 * s.points / s.results - 50);
    }
    seasons.push_back(season);
  }
  return seasons;
}

// Opponents are told apart by their exact text, so two spellings of a name make two lines. A game
// with an input error adds to games but not to won, drawn or lost, which may then sum to less.
std::vector<OpponentLine> opponent_lines(const std::vector<PlayerGameLine>& lines) {
  std::map<std::string, OpponentLine> by_name;
  for (const PlayerGameLine& line : lines) {
    OpponentLine& o = by_name[line.opponent];
    o.name = line.opponent;
    o.games += 1;
    if (line.scored.outcome == GameOutcome::kWin) o.won += 1;
    if (line.scored.outcome == GameOutcome::kDraw) o.drawn += 1;
    if (line.scored.outcome == GameOutcome::kLoss) o.lost += 1;
  }
  std::vector<OpponentLine> opponents;
  for (auto& [name, o] : by_name) opponents.push_back(o);
  return opponents;
}

}  // namespace

Colour player_colour(const std::string& name, const std::string& white, const std::string& black) {
  std::vector<std::string> words = name_words(name);
  bool is_white = side_is(words, white), is_black = side_is(words, black);
  // Equal answers mean that both sides fit or neither does, and either way the colour cannot be
  // told.
  if (is_white == is_black) return Colour::kUnknown;
  return is_white ? Colour::kWhite : Colour::kBlack;
}

std::string season_of(const std::string& stored_date, SeasonStart start) {
  int year = stored_year(stored_date);
  // Compares month and day as text. With a start of 1 September, "0831" is before "0901", so
  // 19910831 falls in the season begun in 1990, "1990-91", and 19910901 opens "1991-92".
  if (stored_date.substr(4) < stored_of(0, start.month, start.day).substr(4)) year -= 1;
  char name[16];
  // The remainder keeps the second year to two digits over a century: 1999 gives "1999-00".
  std::snprintf(name, sizeof name, "%04d-%02d", year, (year + 1) % 100);
  return name;
}

std::string season_first_day(const std::string& season, SeasonStart start) {
  return stored_of(std::atoi(season.substr(0, 4).c_str()), start.month, start.day);
}

std::string season_last_day(const std::string& season, SeasonStart start) {
  // Takes the first day of the next season and steps back one day through the date's number, which
  // leaves month lengths and leap years to the conversion: "1990-91" goes from 19910901 to
  // 19910831.
  std::string next = stored_of(std::atoi(season.substr(0, 4).c_str()) + 1, start.month, start.day);
  double number = 0;
  date_to_number(next.c_str(), &number);
  char stored[kStoredDateLength + 1] = {};
  date_from_number(stored, number - 1);
  return std::string(stored, kStoredDateLength);
}

PlayerRecord player_record(const PlayerGames& player, double movement, SeasonStart start) {
  PlayerRecord record;
  record.lines = lines_in_date_order(player, movement);
  record.seasons = season_lines(record.lines, start);
  record.opponents = opponent_lines(record.lines);
  for (const PlayerGameLine& line : record.lines) record.undated += line.game.date_number ? 0 : 1;
  return record;
}

}  // namespace cb
