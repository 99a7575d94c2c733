// A player's page figures from hand-made games: the side the player had, the seasons a date
// falls in, the grade after each game in date order, the season lines and the head-to-head.
#include "clubbook/club/player_record.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(PlayerColour, TheSideWhoseEveryWordIsInTheName) {
  struct Case {
    const char* name;
    const char* white;
    const char* black;
    Colour colour;
  };
  const Case cases[] = {
      {"Ann Whitlow", "J.Jarrow", "A.Whitlow", Colour::kBlack},
      {"Ann Whitlow", "Whitlow, Ann", "Jarrow, J", Colour::kWhite},
      {"Ann Whitlow", "ANN WHITLOW", "B.Whitlow", Colour::kWhite},
      {"Ann Whitlow", "A.Whitlow", "A.Whitlow", Colour::kUnknown},  // both sides
      {"Ann Whitlow", "J.Jarrow", "K.Mabey", Colour::kUnknown},     // neither
      {"Ann Whitlow", "", "", Colour::kUnknown},
      {"Jean-Paul Roux", "J.P.Roux", "A.Bee", Colour::kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player_colour(c.name, c.white, c.black), c.colour) << c.white << " / " << c.black;
  }
}

TEST(Seasons, ADateFallsInTheSeasonThatBeganOnOrBeforeIt) {
  SeasonStart september;
  EXPECT_EQ(season_of("19900901", september), "1990-91");
  EXPECT_EQ(season_of("19900831", september), "1989-90");
  EXPECT_EQ(season_of("19991231", september), "1999-00");
  EXPECT_EQ(season_first_day("1990-91", september), "19900901");
  EXPECT_EQ(season_last_day("1990-91", september), "19910831");
  SeasonStart january{1, 1};
  EXPECT_EQ(season_of("20240101", january), "2024-25");
  EXPECT_EQ(season_last_day("2024-25", january), "20241231");
  SeasonStart march{1, 3};  // the day before 1 March of a leap year is 29 February
  EXPECT_EQ(season_last_day("2023-24", march), "20240229");
}

ClubGame game(const char* date, std::optional<double> number, const char* white, const char* black,
              double grade, double result) {
  ClubGame g;
  g.date = date;
  g.date_number = number;
  g.white = white;
  g.black = black;
  g.grade = grade;
  g.result = result;
  g.result_text = std::to_string(result);
  return g;
}

// Ann's games as the table holds them (player order, not date order): a win over Jarrow (100)
// in May 1991, a draw with Mabey (140) in October 1990, an undated loss to Jarrow (120), a
// result of 2 (an input error) against Mabey (160) in September 1991, and a loss in 1990.
PlayerGames anns_games() {
  PlayerGames p;
  p.player = 1;
  p.name = "Ann Whitlow     ";
  p.games = {game("19910510", 2448387, "A.Whitlow", "J.Jarrow", 100, 1),
             game("19901002", 2448167, "K.Mabey", "A.Whitlow", 140, 0.5),
             game("        ", std::nullopt, "J.Jarrow", "A.Whitlow", 120, 0),
             game("19910914", 2448514, "A.Whitlow", "K.Mabey", 160, 2),
             game("19901101", 2448197, "A.Whitlow", "J.Jarrow", 130, 0)};
  return p;
}

TEST(PlayerRecordOfGames, GradesAfterEachGameInDateOrderUndatedLast) {
  PlayerRecord r = player_record(anns_games(), 50, SeasonStart{});
  ASSERT_EQ(r.lines.size(), 5u);
  // 140 (draw); 140 + 80 = 220 / 2 = 110; + 150 = 370 / 3 = 123.3; + 160 = 530 / 4 = 132.5;
  // + 70 (the undated loss) = 600 / 5 = 120.
  const char* dates[] = {"19901002", "19901101", "19910510", "19910914", "        "};
  double scores[] = {140, 80, 150, 160, 70};
  long grades[] = {140, 110, 123, 132, 120};  // 132.5 rounds half to even
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.lines[i].game.date, dates[i]);
    EXPECT_EQ(r.lines[i].scored.score, scores[i]);
    EXPECT_EQ(r.lines[i].grade_after, grades[i]);
  }
  EXPECT_EQ(r.lines[0].colour, Colour::kBlack);
  EXPECT_EQ(r.lines[0].opponent, "K.Mabey");
  EXPECT_EQ(r.lines[3].scored.outcome, GameOutcome::kError);
  EXPECT_EQ(r.undated, 1);
}

TEST(PlayerRecordOfGames, SeasonLinesAndHeadToHead) {
  PlayerRecord r = player_record(anns_games(), 50, SeasonStart{});
  ASSERT_EQ(r.seasons.size(), 2u);
  // 1990-91: the draw with 140, the loss to 130, the win over 100: 3 games, 1.5
  // points; grade (140 + 80 + 150) / 3 = 123.3; performance 370 / 3 + (50 - 50) = 123.3.
  EXPECT_EQ(r.seasons[0].season, "1990-91");
  EXPECT_EQ(r.seasons[0].games, 3);
  EXPECT_EQ(r.seasons[0].score, 1.5);
  EXPECT_EQ(r.seasons[0].grade, 123);
  ASSERT_TRUE(r.seasons[0].performance);
  EXPECT_NEAR(*r.seasons[0].performance, 370.0 / 3, 1e-9);
  // 1991-92: only the input error: a game and a grade, no result to perform with.
  EXPECT_EQ(r.seasons[1].season, "1991-92");
  EXPECT_EQ(r.seasons[1].games, 1);
  EXPECT_EQ(r.seasons[1].score, 0);
  EXPECT_EQ(r.seasons[1].grade, 160);
  EXPECT_FALSE(r.seasons[1].performance);
  ASSERT_EQ(r.opponents.size(), 2u);
  EXPECT_EQ(r.opponents[0].name, "J.Jarrow");
  EXPECT_EQ(r.opponents[0].games, 3);
  EXPECT_EQ(r.opponents[0].won, 1);
  EXPECT_EQ(r.opponents[0].lost, 2);
  EXPECT_EQ(r.opponents[1].name, "K.Mabey");
  EXPECT_EQ(r.opponents[1].games, 2);
  EXPECT_EQ(r.opponents[1].drawn, 1);
}

}  // namespace
}  // namespace cb
