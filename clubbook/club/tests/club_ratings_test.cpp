// The monthly ratings read from a club table: a game edited months back changes that month and
// every later one and no earlier one; games on the last and first days of months; the start
// date splitting a player's games between the start rating and the rated months; the games
// left out; the opponent's scale; the latest ratings, best first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/club/club_ratings.h"
#include "clubbook/testing/club_games.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

class ClubRatingsTest : public ::testing::Test {
 protected:
  static RatingsQuery query(const std::string& start = kRatingsStart) {
    RatingsQuery q;
    q.movement = 50;
    q.start = start;
    return q;
  }

  ScratchDirectory dir_;
};

std::vector<std::string> months_of(const PlayerRatings& p) {
  std::vector<std::string> months;
  for (const RatedMonth& m : p.months) months.push_back(m.month);
  return months;
}

std::vector<long> ends_of(const PlayerRatings& p) {
  std::vector<long> ends;
  for (const RatedMonth& m : p.months) ends.push_back(m.rating.rating_end);
  return ends;
}

// Start: one win against grade 100 in June, 150: 7.5 x 150 + 700 = 1825. Then a game a month
// against grade 120 (O 1600), won and drawn in turn. R 1825: |D| 225, We .78: a win +4.4 -> +4
// (1829); R 1829: |D| 229, We .79: a draw -5.8 -> -6 (1823); and so on: 1827, 1821, 1825, 1819.
// September's win made a loss: -15.6 -> -16 (1807); October's draw at |D| 207 (.77): -5.4 -> -5
// (1802); November's win at |D| 202 (.76): +4.8 -> +5 (1807); December's draw: -5 (1802).
TEST_F(ClubRatingsTest, AGameEditedThreeMonthsBackChangesThatMonthAndEveryLaterOne) {
  write_club_games({{"1", "Ann", "20200601", "100", "1.0"},
                    {"1", "Ann", "20200710", "120", "1.0"},
                    {"1", "Ann", "20200810", "120", "0.5"},
                    {"1", "Ann", "20200910", "120", "1.0"},
                    {"1", "Ann", "20201010", "120", "0.5"},
                    {"1", "Ann", "20201110", "120", "1.0"},
                    {"1", "Ann", "20201210", "120", "0.5"}},
                   true);
  ClubRatings before = club_ratings(query());
  ASSERT_EQ(before.players.size(), 1u);
  EXPECT_EQ(before.players[0].start_rating, 1825);
  EXPECT_EQ(months_of(before.players[0]),
            (std::vector<std::string>{"202007", "202008", "202009", "202010", "202011", "202012"}));
  EXPECT_EQ(ends_of(before.players[0]), (std::vector<long>{1829, 1823, 1827, 1821, 1825, 1819}));

  table_select(chess_tables().chess2);
  ASSERT_EQ(go_record(4), 0);  // September's game
  put_values({{"RESULT", "0.0"}});
  ASSERT_EQ(write_record(4), 0);

  ClubRatings after = club_ratings(query());
  EXPECT_EQ(ends_of(after.players[0]), (std::vector<long>{1829, 1823, 1807, 1802, 1807, 1802}));
  EXPECT_EQ(after.players[0].months[2].rating.rating_start, 1823);
  EXPECT_EQ(after.players[0].months[2].rating.change, -16);
}

const std::vector<ClubGame> kMonthEdges = {
    {"2", "Bob", "20200714", "100", "0.5"},  // before a start of 15/07/2020
    {"2", "Bob", "20200715", "100", "1.0"},
    {"2", "Bob", "20200731", "120", "1.0"},
    {"2", "Bob", "20200801", "100", "0.0"},
};

// Start 15 July: the draw of the 14th gives the start, grade 100: 1450. July (the 15th and
// the 31st): We .50 (|D| 0) + .30 (|D| 150, .70), a score of 2: 20 x 1.2 = +24 (1474). August
// (the 1st): |D| 24, We .53: -10.6 -> -11 (1463).
TEST_F(ClubRatingsTest, TheStartDateSplitsAPlayersGamesAndMonthsEndOnTheirLastDay) {
  write_club_games(kMonthEdges, true);
  ClubRatings ratings = club_ratings(query("20200715"));
  ASSERT_EQ(ratings.players.size(), 1u);
  const PlayerRatings& p = ratings.players[0];
  EXPECT_EQ(p.start_rating, 1450);
  ASSERT_EQ(months_of(p), (std::vector<std::string>{"202007", "202008"}));
  EXPECT_EQ(p.months[0].rating.games, 2);
  EXPECT_EQ(p.months[0].rating.expected, 80);
  EXPECT_EQ(p.months[0].rating.change, 24);
  EXPECT_EQ(p.months[1].rating.games, 1);
  EXPECT_EQ(p.months[1].rating.change, -11);
  EXPECT_EQ(ends_of(p), (std::vector<long>{1474, 1463}));
  EXPECT_EQ(p.latest.rated_games, 3);
}

// Start 1 July: no game before it, so the P method. July, three games scoring 2.5: Ra (1450 +
// 1450 + 1600 + 1800) / 4 = 1575, p 3 / 4 = .75, dp 193: 1768. August, a loss: Ra 7750 / 5 =
// 1550, p 3 / 5 = .60, dp 72: 1622.
TEST_F(ClubRatingsTest, WithoutGamesBeforeTheStartAPlayerIsNew) {
  write_club_games(kMonthEdges, true);
  ClubRatings ratings = club_ratings(query());
  const PlayerRatings& p = ratings.players.at(0);
  EXPECT_EQ(p.start_rating, std::nullopt);
  EXPECT_EQ(months_of(p), (std::vector<std::string>{"202007", "202008"}));
  EXPECT_EQ(p.months[0].rating.method, RatingMethod::kP);
  EXPECT_EQ(p.months[0].rating.games, 3);
  EXPECT_EQ(p.months[0].rating.score_halves, 5);
  EXPECT_EQ(ends_of(p), (std::vector<long>{1768, 1622}));
  EXPECT_TRUE(p.latest.partial);
}

TEST_F(ClubRatingsTest, GamesThatCannotBeRatedAreCountedByWhy) {
  write_club_games(
      {
          {"1", "Old Name", "", "100", "1.0", true},    // deleted: not a game
          {"1", "New Name", "", "100", "1.0"},          // undated
          {"1", "New Name", "20200601", "100", "2.0"},  // before the start: the start's
          {"1", "New Name", "20200801", "100", "2.0"},  // RESULT 2
          {"1", "New Name", "20200802", "100", ""},     // RESULT blank
          {"1", "New Name", "20200803", "", "1.0"},     // GRADE blank
          {"1", "New Name", "20200804", "100", "0.5"},  // rated
          {"1", "New Name", "20210105", "100", ""},     // after --until
          {"0", "Nobody", "", "100", "1.0"},            // no player
          {"-3", "Minus", "20200801", "100", "9.0"},    // no player
      },
      true);
  RatingsQuery q = query();
  q.until = "20201231";
  ClubRatings ratings = club_ratings(q);
  EXPECT_EQ(ratings.left_out.undated, 1);
  EXPECT_EQ(ratings.left_out.result, 2);
  EXPECT_EQ(ratings.left_out.grade, 1);
  ASSERT_EQ(ratings.players.size(), 1u);
  const PlayerRatings& p = ratings.players[0];
  EXPECT_EQ(p.name.substr(0, 8), "New Name");  // the first game not deleted, as grades names
  // The input error before the start scores as a draw in the start's tally: 100 -> 1450.
  EXPECT_EQ(p.start_rating, 1450);
  ASSERT_EQ(p.months.size(), 1u);
  EXPECT_EQ(p.months[0].rating.games, 1);
  EXPECT_EQ(p.months[0].rating.change, 0);
}

// Start from June's draw against grade 120: 1600. July's win against GRADE 1700 as a rating:
// |D| 100, We .36: +12.8 -> +13; as a grade, O = 7.5 x 1700 + 700 = 13450, capped to 400 (We
// .08): +18.4 -> +18.
TEST_F(ClubRatingsTest, GradeHoldsGradesOrRatings) {
  write_club_games({{"3", "Cy", "20200601", "120", "0.5"}, {"3", "Cy", "20200702", "1700", "1.0"}},
                   true);
  RatingsQuery q = query();
  EXPECT_EQ(club_ratings(q).players.at(0).months.at(0).rating.rating_end, 1618);
  q.scale = OpponentScale::kRating;
  EXPECT_EQ(club_ratings(q).players.at(0).months.at(0).rating.rating_end, 1613);
  q.juniors = {3};  // k 40: +25.6 -> +26
  EXPECT_EQ(club_ratings(q).players.at(0).months.at(0).rating.rating_end, 1626);
}

PlayerRatings player_rated(int number, std::optional<long> rating, bool partial, int games,
                           const char* last_month) {
  PlayerRatings p;
  p.player = number;
  p.name = "P" + std::to_string(number);
  p.latest.rating = rating;
  p.latest.partial = partial;
  p.latest.rated_games = games;
  if (last_month) p.months.push_back({last_month, {}});
  return p;
}

TEST_F(ClubRatingsTest, LatestRatingsBestFirstWithCompetitionRanks) {
  ClubRatings ratings;
  ratings.players = {
      player_rated(1, 1700, false, 12, "202103"), player_rated(2, std::nullopt, false, 0, nullptr),
      player_rated(3, 1700, true, 4, "202101"), player_rated(4, 1800, false, 0, nullptr),
      player_rated(5, 1650, false, 3, "202102")};
  std::vector<LatestRating> latest = latest_ratings(ratings);
  ASSERT_EQ(latest.size(), 4u);
  const int ranks[] = {1, 2, 2, 4}, players[] = {4, 1, 3, 5};
  for (std::size_t i = 0; i < latest.size(); ++i) {
    EXPECT_EQ(latest[i].rank, ranks[i]) << i;
    EXPECT_EQ(latest[i].player, players[i]) << i;
  }
  EXPECT_EQ(latest[0].last_month, std::nullopt);
  EXPECT_EQ(latest[0].games, 0);
  EXPECT_EQ(latest[1].last_month, "202103");
  EXPECT_EQ(latest[1].games, 12);
  EXPECT_TRUE(latest[2].partial);
  EXPECT_EQ(latest[2].name, "P3");
}

}  // namespace
}  // namespace cb::test
