#include "clubbook/club/club_grades.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/date_window.h"
#include "clubbook/club/field_text.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kWideNumber = 20;  // room for any grade the tallies can give

// The whole number double_to_text prints for the value, as the reports round it.
long rounded(double value) {
  return std::strtol(double_to_text(value, kWideNumber, 0), nullptr, 10);
}

bool counted(const GradesQuery& query, const ClubFields& f) {
  return !is_deleted() && date_inside(query.since, query.until, field_stored_chars(f.date));
}

std::map<int, PlayerGrade> tally_players(const GradesQuery& query) {
  std::map<int, PlayerGrade> players;
  const ChessTables& t = chess_tables();
  if (t.chess2 < 0) return players;
  const ClubFields& f = t.club;
  table_select(t.chess2);
  index_select(t.ch2);
  for (go_top(); !is_eof(); skip(1)) {
    auto player = static_cast<std::int16_t>(field_integer(f.player));
    if (player <= 0 || !counted(query, f)) continue;
    auto [entry, first] = players.try_emplace(player);
    PlayerGrade& p = entry->second;
    if (first) {
      p.player = player;
      p.name = field_chars(f.name);
    }
    add_game(p.tallies, score_game(field_number(f.result), field_number(f.grade), query.movement));
  }
  return players;
}

void grade_player(PlayerGrade& p, const GradesQuery& query) {
  p.provisional = p.tallies.games < query.min_games;
  if (!grade_printable(p.tallies)) return;
  // The rating converts the grade as printed, so that players of equal grade have equal ratings.
  p.grade = rounded(grade_of(p.tallies));
  p.rating = rounded(rating_of_grade(static_cast<double>(*p.grade)));
}

bool better(const PlayerGrade& a, const PlayerGrade& b) {
  if (a.provisional != b.provisional) return b.provisional;
  if (a.grade.has_value() != b.grade.has_value()) return a.grade.has_value();
  if (a.grade && *a.grade != *b.grade) return *a.grade > *b.grade;
  return a.player < b.player;
}

void rank_players(std::vector<PlayerGrade>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    bool tied = i > 0 && list[i].grade == list[i - 1].grade &&
                list[i].provisional == list[i - 1].provisional;
    list[i].rank = tied ? list[i - 1].rank : static_cast<int>(i) + 1;
  }
}

}  // namespace

double rating_of_grade(double grade) {
  return 7.5 * grade + 700;
}

std::vector<PlayerGrade> club_grades(const GradesQuery& query) {
  std::vector<PlayerGrade> list;
  for (auto& [number, player] : tally_players(query)) {
    grade_player(player, query);
    list.push_back(std::move(player));
  }
  std::sort(list.begin(), list.end(), better);
  rank_players(list);
  return list;
}

}  // namespace cb
