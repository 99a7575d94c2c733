#include "clubbook/club/club_ratings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_grades.h"
#include "clubbook/club/field_text.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kJuniorK = 40;
constexpr int kAdultK = 20;
constexpr std::size_t kMonthLength = 6;  // CCYYMM of a stored date

// RESULT and GRADE count only when they hold a digit: a blank number reads as 0, which would
// make a blank RESULT a loss and a blank GRADE an opponent of grade 0.
bool has_digit(std::string_view stored) {
  return stored.find_first_of("0123456789") != std::string_view::npos;
}

// The stored date of the day before.
std::string day_before(const std::string& stored) {
  double number = 0;
  date_to_number(stored.c_str(), &number);
  char before[kStoredDateLength + 1] = {};
  date_from_number(before, number - 1);
  return std::string(before, kStoredDateLength);
}

// The rating of each player that the grading list up to the day before the start gives.
std::map<int, long> start_ratings(const RatingsQuery& query) {
  GradesQuery grades;
  grades.movement = query.movement;
  grades.until = day_before(query.start);
  std::map<int, long> ratings;
  for (const PlayerGrade& p : club_grades(grades)) {
    if (p.rating) ratings[p.player] = *p.rating;
  }
  return ratings;
}

// O in hundredths of a point: exact for a whole GRADE; a GRADE with decimals is taken to the
// nearest hundredth.
Hundredths opponent_rating(double grade, OpponentScale scale) {
  double rating = scale == OpponentScale::kGrade ? rating_of_grade(grade) : grade;
  return std::llround(rating * 100);
}

int score_halves(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::kWin:
      return 2;
    case GameOutcome::kDraw:
      return 1;
    default:
      return 0;
  }
}

// One player's rated games, by month (CCYYMM).
using MonthGames = std::map<std::string, std::vector<RatedGame>>;

// The game of the record, to be rated in its month; nothing when it is before the start or after
// until, or cannot be rated (counted as left out).
class GameReader {
 public:
  GameReader(const RatingsQuery& query, const ClubFields& fields, LeftOutGames& left_out)
      : query_(query), f_(fields), left_out_(left_out) {}

  void read(MonthGames& months) {
    std::string date(field_stored_chars(f_.date));
    double number = 0;
    if (date_to_number(date.c_str(), &number) != 0) {
      ++left_out_.undated;
      return;
    }
    if (date < query_.start || (query_.until && date > *query_.until)) return;
    GameOutcome outcome = game_outcome(field_number(f_.result));
    if (!has_digit(field_stored_chars(f_.result)) || outcome == GameOutcome::kError) {
      ++left_out_.result;
      return;
    }
    if (!has_digit(field_stored_chars(f_.grade))) {
      ++left_out_.grade;
      return;
    }
    RatedGame game{opponent_rating(field_number(f_.grade), query_.scale), score_halves(outcome)};
    months[date.substr(0, kMonthLength)].push_back(game);
  }

 private:
  const RatingsQuery& query_;
  const ClubFields& f_;
  LeftOutGames& left_out_;
};

void rate_player(PlayerRatings& p, const MonthGames& months, const RatingsQuery& query) {
  RatingRule rule;
  rule.k = query.juniors.contains(p.player) ? kJuniorK : kAdultK;
  rule.cap = query.cap;
  rule.dummy = static_cast<Hundredths>(query.dummy) * 100;
  p.latest.rating = p.start_rating;
  for (const auto& [month, games] : months) {
    MonthRating rated = rate_month(p.latest, games, rule);
    p.latest = rated.after;
    p.months.push_back({month, rated});
  }
}

}  // namespace

ClubRatings club_ratings(const RatingsQuery& query) {
  ClubRatings ratings;
  const ChessTables& t = chess_tables();
  if (t.chess2 < 0) return ratings;
  std::map<int, long> starts = start_ratings(query);
  const ClubFields& f = t.club;
  GameReader reader(query, f, ratings.left_out);
  MonthGames months;
  auto finish_player = [&] {
    if (ratings.players.empty()) return;
    PlayerRatings& p = ratings.players.back();
    if (auto start = starts.find(p.player); start != starts.end()) p.start_rating = start->second;
    rate_player(p, months, query);
    months.clear();
  };
  table_select(t.chess2);
  index_select(t.ch2);
  for (go_top(); !is_eof(); skip(1)) {
    auto player = static_cast<int>(field_integer(f.player));
    if (player <= 0 || is_deleted()) continue;
    if (ratings.players.empty() || ratings.players.back().player != player) {
      finish_player();
      PlayerRatings& p = ratings.players.emplace_back();
      p.player = player;
      p.name = field_chars(f.name);  // the first game's, as the grading list takes it
    }
    reader.read(months);
  }
  finish_player();
  return ratings;
}

std::vector<LatestRating> latest_ratings(const ClubRatings& ratings) {
  std::vector<LatestRating> list;
  for (const PlayerRatings& p : ratings.players) {
    if (!p.latest.rating) continue;
    LatestRating latest;
    latest.player = p.player;
    latest.name = p.name;
    latest.rating = *p.latest.rating;
    latest.games = p.latest.rated_games;
    if (!p.months.empty()) latest.last_month = p.months.back().month;
    latest.partial = p.latest.partial;
    list.push_back(std::move(latest));
  }
  std::stable_sort(list.begin(), list.end(), [](const LatestRating& a, const LatestRating& b) {
    return a.rating > b.rating;  // the players came in number order
  });
  for (std::size_t i = 0; i < list.size(); ++i) {
    bool tied = i > 0 && list[i].rating == list[i - 1].rating;
    list[i].rank = tied ? list[i - 1].rank : static_cast<int>(i) + 1;
  }
  return list;
}

std::vector<LatestRating> club_latest_ratings(const RatingsQuery& query) {
  return latest_ratings(club_ratings(query));
}

}  // namespace cb
