// Every club player's games that count, read in one walk of the club table in player order:
// what a player's page lists and scores. A game counts when it is not deleted and, for a
// period, dated inside it; players numbered 0 or below are left out, as in the grading list.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cb {

struct ClubGame {
  long record = 0;
  std::string date;  // stored CCYYMMDD; blanks for an undated game
  std::optional<double> date_number;
  // Stored characters (CP437) without trailing blanks.
  std::string event, white, black;
  std::string grade_text, result_text;  // the numbers as stored, blanks cut
  double grade = 0;                     // a blank number counts as 0
  double result = 0;
};

struct PlayerGames {
  int player = 0;
  std::string name;             // NAME of the first game that counts, as the grading list takes it
  std::vector<ClubGame> games;  // in the club table's player order
};

struct PlayerGamesQuery {
  // Stored dates (CCYYMMDD), inclusive; with either, undated games count nowhere.
  std::optional<std::string> since;
  std::optional<std::string> until;
};

std::map<int, PlayerGames> club_player_games(const PlayerGamesQuery& query);

}  // namespace cb
