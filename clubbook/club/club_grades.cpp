/*
 * Turns the counted games into a ranked grading list. Games are gathered into one tally per
 * player, each tally becomes a grade and a rating where it can, and the list is sorted and then
 * ranked. Ranking compares neighbours only, so it depends on the sort having put equal grades side
 * by side.
 */
#include "clubbook/club/club_grades.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "clubbook/club/counted_games.h"
#include "clubbook/club/field_text.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kWideNumber = 20;  // room for any grade the tallies can give

std::map<int, PlayerGrade> tally_players(const GradesQuery& query) {
  std::map<int, PlayerGrade> players;
  walk_counted_games(query.since, query.until, [&](std::int16_t player, const ClubFields& f) {
    // try_emplace adds a player only at the first counted game, so the name is read once and later
    // games add to the same tally.
    auto [entry, first] = players.try_emplace(player);
    PlayerGrade& p = entry->second;
    if (first) {
      p.player = player;
      p.name = field_chars(f.name);
    }
    add_game(p.tallies, score_game(field_number(f.result), field_number(f.grade), query.movement));
  });
  return players;
}

void grade_player(PlayerGrade& p, const GradesQuery& query) {
  p.provisional = p.tallies.games < query.min_games;
  if (!grade_printable(p.tallies)) return;
  // The rating converts the grade as printed, so that players of equal grade have equal ratings.
  p.grade = printed_grade(grade_of(p.tallies));
  // A printed grade of 101 gives 1457.5, which rounds to 1458; 103 gives 1472.5, which rounds to
  // 1472.
  p.rating = printed_grade(rating_of_grade(static_cast<double>(*p.grade)));
}

bool better(const PlayerGrade& a, const PlayerGrade& b) {
  if (a.provisional != b.provisional) return b.provisional;
  if (a.grade.has_value() != b.grade.has_value()) return a.grade.has_value();
  if (a.grade && *a.grade != *b.grade) return *a.grade > *b.grade;
  return a.player < b.player;
}

void rank_players(std::vector<PlayerGrade>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Grades 150, 150, 140 rank 1, 1, 3; an equal grade on the other side of the provisional
    // boundary starts a new rank.
    bool tied = i > 0 && list[i].grade == list[i - 1].grade &&
                list[i].provisional == list[i - 1].provisional;
    list[i].rank = tied ? list[i - 1].rank : static_cast<int>(i) + 1;
  }
}

}  // namespace

long printed_grade(double value) {
  return std::strtol(double_to_text(value, kWideNumber, 0), nullptr, 10);
}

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
