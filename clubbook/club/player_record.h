// A club player's record as the player's page shows it, worked out from the games that count:
// each game with its score and the grade after it, a line per season, and the games against
// each opponent. Pure: games in, figures out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clubbook/club/game_score.h"
#include "clubbook/club/player_games.h"

namespace cb {

// The day and month a season starts on; a season is named by the years it spans, "1990-91".
struct SeasonStart {
  int day = 1;
  int month = 9;
};

enum class Colour { kWhite, kBlack, kUnknown };

struct PlayerGameLine {
  ClubGame game;
  GameScore scored;
  std::optional<long> grade_after;  // the grade of the games so far, as the summary prints it
  Colour colour = Colour::kUnknown;
  std::string opponent;  // the side that is not the player; both sides when that is unclear
};

struct SeasonLine {
  std::string season;  // "1990-91"
  int games = 0;
  double score = 0;  // points: 1 a win, 0.5 a draw (input errors score nothing)
  std::optional<long> grade;
  // The mean opponent's grade + (percentage scored - 50); none when no game has a result.
  std::optional<double> performance;
};

struct OpponentLine {
  std::string name;  // as stored (CP437)
  int games = 0, won = 0, drawn = 0, lost = 0;
};

struct PlayerRecord {
  std::vector<PlayerGameLine> lines;      // in date order (one day's games in table order), undated last
  std::vector<SeasonLine> seasons;  // dated games only, oldest first
  std::vector<OpponentLine> opponents;  // by name
  int undated = 0;
};

PlayerRecord player_record(const PlayerGames& player, double movement, SeasonStart start);

// The season a stored date (CCYYMMDD) falls in, "1990-91"; its first and last stored dates.
std::string season_of(const std::string& stored_date, SeasonStart start);
std::string season_first_day(const std::string& season, SeasonStart start);
std::string season_last_day(const std::string& season, SeasonStart start);

// Which side of the game the player is: every word of the side's name (letter case, dots and
// commas aside) is a word of the player's NAME, a one-letter word matching a word it begins
// ("A.Whitlow" is "Ann Whitlow"). Unknown when both sides or neither match.
Colour player_colour(const std::string& name, const std::string& white, const std::string& black);

}  // namespace cb
