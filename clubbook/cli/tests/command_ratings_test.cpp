// clubbook ratings run as a script runs it: the real binary on a small club whose figures are
// worked out by hand below, as text, CSV and JSON, month by month and latest; the games left
// out on standard error; usage errors; no byte changed.
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/testing/club_games.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

// Movement 50; start 01/07/2020. O = 7.5 x GRADE + 700.
const std::vector<ClubGame> kGames = {
    // Ann Brontë (0x89 is ë). Before the start 120 + 50 = 170 and 140 - 50 = 90: 130, rating
    // 1675; the undated game counts nowhere. July, R 1675: a win against 130 (O 1675), |D| 0,
    // We .50: +10 (1685). August, R 1685: a draw against 150 (O 1825), |D| 140, We 1 - .69 =
    // .31, and a loss to 100 (O 1450), |D| 235, We .79: 20 x (0.5 - 1.10) = -12 (1673).
    // December's RESULT 2 is left out; so is the deleted game.
    {"1", "Ann Bront\x89", "20200310", "120", "1.0"},
    {"1", "Ann Bront\x89", "20200620", "140", "0.0"},
    {"1", "Ann Bront\x89", "", "100", "1.0"},
    {"1", "Ann Bront\x89", "20200731", "130", "1.0"},
    {"1", "Ann Bront\x89", "20200801", "150", "0.5"},
    {"1", "Ann Bront\x89", "20200815", "100", "0.0"},
    {"1", "Ann Bront\x89", "20201210", "100", "2.0"},
    {"1", "Ann Bront\x89", "20200901", "100", "1.0", true},
    // Bob Ash, new: July against 120, 100, 140 (1600, 1450, 1750) scoring 1.5. Ra (1600 + 1450
    // + 1750 + 1800) / 4 = 1650, p 2 / 4 = .50, dp 0: 1650, partial.
    {"2", "Bob Ash", "20200705", "120", "1.0"},
    {"2", "Bob Ash", "20200712", "100", "0.5"},
    {"2", "Bob Ash", "20200719", "140", "0.0"},
    // Eve, new: ten games in September against 100 (1450) scoring 7: Ra (14500 + 1800) / 11 =
    // 1481.82, p 7.5 / 11 = .68, dp 133: 1614.82 -> 1615, no longer partial. October, K from
    // 1615: a win against 120 (1600), |D| 15, We .52: +9.6 -> +10 (1625).
    {"3", "Eve", "20200901", "100", "1.0"},
    {"3", "Eve", "20200902", "100", "1.0"},
    {"3", "Eve", "20200903", "100", "1.0"},
    {"3", "Eve", "20200904", "100", "1.0"},
    {"3", "Eve", "20200905", "100", "1.0"},
    {"3", "Eve", "20200906", "100", "1.0"},
    {"3", "Eve", "20200907", "100", "0.5"},
    {"3", "Eve", "20200908", "100", "0.5"},
    {"3", "Eve", "20200909", "100", "0.0"},
    {"3", "Eve", "20200930", "100", "0.0"},
    {"3", "Eve", "20201001", "120", "1.0"},
    // Cy: before the start 60 + 50: 110, rating 1525. November, a win against 200 (O 2200):
    // |D| 675 capped to 400, We .08: k 20 +18.4 -> +18 (1543); a junior's k 40 +36.8 -> +37
    // (1562); not capped (|D| 675, We .01) +39.6 -> +40 (1565).
    {"4", "Cy, \"Rook\"", "20200101", "60", "1.0"},
    {"4", "Cy, \"Rook\"", "20201130", "200", "1.0"},
    // Dee: before the start a draw against 100: 1450, and no game rated (a blank GRADE).
    {"5", "Dee", "20200505", "100", "0.5"},
    {"5", "Dee", "20200710", "", "1.0"},
    {"0", "Nobody", "20200801", "100", "1.0"},
};

constexpr const char* kLeftOut =
    "3 games left out: 1 undated, 1 with RESULT other than 1, 0.5, 0, 1 with no digit in GRADE\n";

class CommandRatingsTest : public ::testing::Test {
 protected:
  void SetUp() override { write_club_games(kGames); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    arguments.insert(arguments.begin() + 2, "ratings");
    return run_clubbook(arguments);
  }

  ScratchDirectory dir_;
};

TEST_F(CommandRatingsTest, MonthByMonthAsCsv) {
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"--format", "csv"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, kLeftOut);
  EXPECT_EQ(run.out,
            "month,player,name,method,rating_start,games,score,expected,change,rating_end,partial\n"
            "2020-07,1,Ann Brontë,K,1675,1,1.0,0.50,10,1685,\n"
            "2020-08,1,Ann Brontë,K,1685,2,0.5,1.10,-12,1673,\n"
            "2020-07,2,Bob Ash,P,,3,1.5,,,1650,1\n"
            "2020-09,3,Eve,P,,10,7.0,,,1615,\n"
            "2020-10,3,Eve,K,1615,1,1.0,0.52,10,1625,\n"
            "2020-11,4,\"Cy, \"\"Rook\"\"\",K,1525,1,1.0,0.08,18,1543,\n");
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

TEST_F(CommandRatingsTest, JuniorsNoCapAndTheDummyChangeOnlyTheirRows) {
  ProgramRun junior = clubbook({"--junior", "4,9", "--format", "csv"});
  EXPECT_EQ(junior.exit_code, 0) << junior.err;
  EXPECT_NE(junior.out.find("2020-11,4,\"Cy, \"\"Rook\"\"\",K,1525,1,1.0,0.08,37,1562,\n"),
            std::string::npos)
      << junior.out;
  EXPECT_NE(junior.out.find("2020-08,1,Ann Brontë,K,1685,2,0.5,1.10,-12,1673,\n"),
            std::string::npos);
  ProgramRun uncapped = clubbook({"--junior", "4", "--no-cap", "--format", "csv"});
  EXPECT_NE(uncapped.out.find(",K,1525,1,1.0,0.01,40,1565,\n"), std::string::npos) << uncapped.out;
  // Ra (1600 + 1450 + 1750 + 1600) / 4 = 1600, p .50: 1600.
  ProgramRun dummy = clubbook({"--dummy", "1600", "--format", "csv"});
  EXPECT_NE(dummy.out.find("2020-07,2,Bob Ash,P,,3,1.5,,,1600,1\n"), std::string::npos)
      << dummy.out;
}

TEST_F(CommandRatingsTest, LatestBestFirstAsTextAndCsv) {
  ProgramRun csv = clubbook({"--latest", "--junior", "4", "--format", "csv"});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.err, kLeftOut);
  EXPECT_EQ(csv.out,
            "rank,player,name,rating,games,last_month,partial\n"
            "1,1,Ann Brontë,1673,3,2020-08,\n"
            "2,2,Bob Ash,1650,3,2020-07,1\n"
            "3,3,Eve,1625,11,2020-10,\n"
            "4,4,\"Cy, \"\"Rook\"\"\",1562,1,2020-11,\n"
            "5,5,Dee,1450,0,,\n");
  ProgramRun text = clubbook({"--latest", "--junior", "4"});
  EXPECT_EQ(text.out,
            "Rank Player  Name            Rating Games Last month Partial\n"
            "   1      1  Ann Brontë        1673     3 2020-08\n"
            "   2      2  Bob Ash           1650     3 2020-07    yes\n"
            "   3      3  Eve               1625    11 2020-10\n"
            "   4      4  Cy, \"Rook\"        1562     1 2020-11\n"
            "   5      5  Dee               1450     0\n");
}

TEST_F(CommandRatingsTest, MonthByMonthAsText) {
  ProgramRun run = clubbook({"--until", "31/10/2020"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Month   Player  Name            Method  Start Games Score Expected Change    End "
            "Partial\n"
            "2020-07      1  Ann Brontë      K        1675     1   1.0     0.50     10   1685\n"
            "2020-08      1  Ann Brontë      K        1685     2   0.5     1.10    -12   1673\n"
            "2020-07      2  Bob Ash         P                 3   1.5                   1650 yes\n"
            "2020-09      3  Eve             P                10   7.0                   1615\n"
            "2020-10      3  Eve             K        1615     1   1.0     0.52     10   1625\n");
  // December's RESULT 2 is after --until: not counted.
  EXPECT_EQ(run.err, "2 games left out: 1 undated, 1 with no digit in GRADE\n");
}

TEST_F(CommandRatingsTest, JsonWithNumbersAndNulls) {
  ProgramRun run = clubbook({"--until", "31/07/2020", "--format", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, R"({
  "start": "2020-07-01",
  "until": "2020-07-31",
  "opponent_scale": "grade",
  "rows": [
    {
      "month": "2020-07",
      "player": 1,
      "name": "Ann Brontë",
      "method": "K",
      "rating_start": 1675,
      "games": 1,
      "score": 1.0,
      "expected": 0.5,
      "change": 10,
      "rating_end": 1685,
      "partial": null
    },
    {
      "month": "2020-07",
      "player": 2,
      "name": "Bob Ash",
      "method": "P",
      "rating_start": null,
      "games": 3,
      "score": 1.5,
      "expected": null,
      "change": null,
      "rating_end": 1650,
      "partial": 1
    }
  ]
}
)");
  // As ratings Ann ends at 1666 and Cy at 1527, above Dee's start rating; Bob and Eve below.
  ProgramRun latest = clubbook({"--latest", "--opponent-scale", "rating", "--format", "json"});
  EXPECT_EQ(latest.exit_code, 0) << latest.err;
  EXPECT_NE(latest.out.find("\"until\": null,\n  \"opponent_scale\": \"rating\""),
            std::string::npos)
      << latest.out;
  EXPECT_NE(latest.out.find(R"({
      "rank": 3,
      "player": 5,
      "name": "Dee",
      "rating": 1450,
      "games": 0,
      "last_month": null,
      "partial": null
    })"),
            std::string::npos)
      << latest.out;
}

// Bob's July as ratings (O = GRADE): Ra (120 + 100 + 140 + 1800) / 4 = 540, p .50: 540.
TEST_F(CommandRatingsTest, GradeAsTheOpponentsRating) {
  ProgramRun run = clubbook({"--opponent-scale", "rating", "--format", "csv"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("2020-07,2,Bob Ash,P,,3,1.5,,,540,1\n"), std::string::npos) << run.out;
}

TEST_F(CommandRatingsTest, UsageErrorsExit2AndTouchNothing) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--start", "31/02/2020"}, "--start: not a date (DD/MM/YYYY): 31/02/2020"},
      {{"--until", "30/06/2020"}, "--until 30/06/2020 is before the start, 01/07/2020"},
      {{"--start", "01/09/2020", "--until", "31/08/2020"}, "is before the start, 01/09/2020"},
      {{"--opponent-scale", "elo"}, "elo"},
      {{"--junior", "0"}, "--junior"},
      {{"--junior", "3,x"}, "--junior"},
      {{"--dummy", "high"}, "--dummy"},
      {{"--format", "xml"}, "xml"},
      {{"--latest", "now"}, "now"},
  };
  auto before = folder_bytes(dir_.path());
  for (const auto& [arguments, says] : cases) {
    ProgramRun run = clubbook(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments[0] << run.err;
    EXPECT_EQ(run.out, "") << arguments[0];
    EXPECT_NE(run.err.find(says), std::string::npos) << arguments[0] << run.err;
    EXPECT_NE(run.err.find("Usage: clubbook"), std::string::npos) << arguments[0];
  }
  EXPECT_EQ(folder_bytes(dir_.path()), before);
}

}  // namespace
}  // namespace cb::test
