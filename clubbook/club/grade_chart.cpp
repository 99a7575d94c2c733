/*
 * Works out a player's running grade in two passes. The first walks the player's index entries and
 * keeps the date and record number of each game that counts; after a sort by date, the second goes
 * back to each record, scores it and adds it to the tallies. Both passes work through the store's
 * selected table and current record, so the second needs the table the first selected.
 */
#include "clubbook/club/grade_chart.h"

#include <algorithm>
#include <cstdlib>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_grades.h"
#include "clubbook/club/date_window.h"
#include "clubbook/club/field_text.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

struct DatedGame {
  double date = 0;
  long record = 0;
};

std::vector<DatedGame> dated_games(const ChessTables& t, const ChartQuery& query,
                                   GradeChart& chart) {
  const ClubFields& f = t.club;
  std::vector<DatedGame> games;
  table_select(t.chess2);
  index_select(t.ch2);
  for (seek_number(query.player); !is_eof() && field_integer(f.player) == query.player; skip(1)) {
    // Set ahead of the tests below, so a player whose games are all left out still gets a name.
    // For an all-blank name npos + 1 wraps to 0, which leaves it empty.
    if (chart.name.empty()) {
      std::string name(field_chars(f.name));
      chart.name = name.substr(0, name.find_last_not_of(' ') + 1);
    }
    std::string stored(field_stored_chars(f.date));
    double date = 0;
    if (is_deleted()) {
      chart.deleted += 1;
      continue;
    }
    if (date_to_number(stored.c_str(), &date) != 0) {
      chart.undated += 1;
      continue;
    }
    if (!date_inside(query.since, query.until, stored)) continue;
    games.push_back({date, record_number()});
  }
  std::stable_sort(games.begin(), games.end(),
                   [](const DatedGame& a, const DatedGame& b) { return a.date < b.date; });
  return games;
}

}  // namespace

GradeChart grade_chart(const ChessTables& tables, const ChartQuery& query) {
  GradeChart chart;
  chart.player = query.player;
  chart.since = query.since;
  chart.until = query.until;
  if (tables.chess2 < 0) return chart;
  std::vector<DatedGame> games = dated_games(tables, query, chart);
  const ClubFields& f = tables.club;
  GradeTallies tallies;
  for (const DatedGame& game : games) {
    go_record(game.record);
    GameScore scored = score_game(field_number(f.result), field_number(f.grade), query.movement);
    add_game(tallies, scored);
    ChartPoint point;
    point.date = game.date;
    point.score = scored.score;
    point.outcome = scored.outcome;
    // With a movement of 50, a win against 150 scores 200 and a loss to 120 then scores 70: the
    // second point's grade comes from 270 / 2 = 135.
    if (grade_printable(tallies)) point.grade = printed_grade(grade_of(tallies));
    chart.points.push_back(point);
  }
  return chart;
}

}  // namespace cb
