// clubbook publish on a small club, run as a script runs it: the files of the site, the
// grading list's data the same bytes as clubbook grades, every stored text escaped, a season
// without games left out, a second run replacing the site whole, a folder clubbook did not
// write refused; and the chart's axis, marks and note of the games it leaves out.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

namespace fs = std::filesystem;

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void game(const char* player, const char* name, const char* number, const char* date,
          const char* white, const char* black, const char* grade, const char* result) {
  append_values({{"PLAYER", player},
                 {"NAME", name},
                 {"GAME_NO", number},
                 {"DATE", date},
                 {"EVENT", "League"},
                 {"WHITE", white},
                 {"BLACK", black},
                 {"GRADE", grade},
                 {"RESULT", result}});
}

// Player 1 has a name with <, & and quotes, two games in 1990-91, one undated, one deleted
// and one in 2024-25 (no game in the seasons between); player 2 one game; player 3 a draw
// against a grade of 0, so no grade.
void make_site_club() {
  ASSERT_EQ(create_chess_files(".", {2020, 1, 1}), 0);
  club_open();
  table_select(chess_tables().chess1);
  append_options_record("Fenwick & Co");
  table_select(chess_tables().chess2);
  const char* al = "Al <B> & \"Q\"";
  game("1", al, "1", "19900915", "A.Q", "B.Single", "150", "1.0");
  game("1", al, "2", "19901020", "C.Nograde", "A.Q", "130", "0.5");
  game("1", al, "3", "", "A.Q", "B.Single", "120", "0.0");
  game("1", al, "4", "19901101", "A.Q", "B.Single", "200", "1.0");
  ASSERT_EQ(delete_record(record_count()), 0);
  game("1", al, "5", "20241005", "B.Single", "A.Q", "140", "1.0");
  game("2", "Bo Single", "1", "19900915", "A.Q", "B.Single", "160", "0.0");
  game("3", "Cy Nograde", "1", "19901020", "C.Nograde", "A.Q", "0", "0.5");
  ASSERT_EQ(close_all(), 0);
  store_reset();
}

class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override { make_site_club(); }

  ProgramRun clubbook(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", dir_.path()});
    return run_clubbook(arguments);
  }
  std::string site(const std::string& name = "") const { return dir_.path() + "/web/" + name; }

  ScratchDirectory dir_;
};

TEST_F(PublishTest, WritesTheSiteWithTheGradingListsDataAndChangesNoTable) {
  auto before = folder_bytes(dir_.path());
  ProgramRun run = clubbook({"publish", site()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, site() + ": 3 player pages, 2 season pages, the grading list\n");
  auto after = folder_bytes(dir_.path());
  after.erase("web");
  EXPECT_EQ(after, before);

  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(site())) {
    files.push_back(fs::relative(entry.path(), site()).string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{
                       ".clubbook-site", "grades.csv", "grades.json", "index.html", "players",
                       "players/1.html", "players/2.html", "players/3.html", "seasons",
                       "seasons/1990-91.html", "seasons/2024-25.html", "style.css"}));
  EXPECT_EQ(file_bytes(site("grades.csv")), clubbook({"grades", "--format", "csv"}).out);
  EXPECT_EQ(file_bytes(site("grades.json")), clubbook({"grades", "--format", "json"}).out);

  std::string index = file_bytes(site("index.html"));
  EXPECT_NE(index.find("<title>Fenwick &amp; Co: grading list</title>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"players/1.html\">Al &lt;B&gt; &amp; &quot;Q&quot;</a>"),
            std::string::npos);
  EXPECT_EQ(index.find("<B>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"seasons/2024-25.html\">2024-25</a>"), std::string::npos);
  EXPECT_EQ(index.find("1991-92"), std::string::npos);
  EXPECT_EQ(index.find("http"), std::string::npos);  // nothing from elsewhere
  // The latest monthly rating of each player, as clubbook ratings --latest gives it.
  std::istringstream latest(clubbook({"ratings", "--latest", "--format", "csv"}).out);
  std::string line;
  std::getline(latest, line);
  ASSERT_EQ(line, "rank,player,name,rating,games,last_month,partial");
  int rated = 0;
  while (std::getline(latest, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    std::string cell = "<td class=\"num\" data-sort=\"" + cells[3] + "\">" + cells[3];
    std::size_t row_at = index.find("<tr data-player=\"" + cells[1] + "\"");
    ASSERT_NE(row_at, std::string::npos) << line;
    EXPECT_LT(index.find(cell, row_at), index.find("</tr>", row_at)) << line;
    ++rated;
  }
  EXPECT_GT(rated, 0);

  // Player 3's only game scores 0: no grade, and the page says so.
  std::string three = file_bytes(site("players/3.html"));
  EXPECT_NE(three.find("<dt>Grade</dt><dd>none yet</dd>"), std::string::npos);
  // Player 1: the deleted game is not listed; the undated one is, last, and the chart notes it.
  std::string one = file_bytes(site("players/1.html"));
  EXPECT_EQ(one.find("data-record=\"4\""), std::string::npos);
  EXPECT_GT(one.find("<td>undated</td>"), one.find("<td>05/10/2024</td>"));
  EXPECT_NE(one.find("(1 undated game and 1 deleted game left out)"), std::string::npos);
  EXPECT_NE(one.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_EQ(one.find("<?xml"), std::string::npos);
}

TEST_F(PublishTest, ASecondRunReplacesTheSiteAndAForeignFolderIsRefused) {
  ASSERT_EQ(clubbook({"publish", site()}).exit_code, 0);
  std::ofstream(site("players/99.html")) << "stale";
  ProgramRun again = clubbook({"publish", site(), "--title", "Renamed"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_FALSE(fs::exists(site("players/99.html")));
  EXPECT_NE(file_bytes(site("index.html")).find("<h1>Renamed</h1>"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(dir_.path())) {  // no side folder stays
    EXPECT_EQ(entry.path().filename().string().find(".web.publish"), std::string::npos);
  }

  std::string mine = dir_.path() + "/mine";
  fs::create_directory(mine);
  std::ofstream(mine + "/notes.txt") << "keep";
  ProgramRun refused = clubbook({"publish", mine});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "clubbook: " + mine +
                             ": holds files that clubbook publish did not write: name a new or "
                             "empty folder\n");
  EXPECT_EQ(file_bytes(mine + "/notes.txt"), "keep");
  ProgramRun file = clubbook({"publish", mine + "/notes.txt"});
  EXPECT_EQ(file.exit_code, 1);
  EXPECT_EQ(file.err, "clubbook: " + mine + "/notes.txt: is not a folder\n");
  ProgramRun usage = clubbook({"publish", site(), "--season-start", "29/02"});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.err.find("--season-start: not a day and month (DD/MM): 29/02"),
            std::string::npos);
}

TEST_F(PublishTest, APeriodAndASeasonStartShapeTheLists) {
  ProgramRun run =
      clubbook({"publish", site(), "--until", "31/12/1990", "--season-start", "01/10"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // 15/09/1990 is in 1990-91 when seasons start on 1 September, in 1989-90 from 1 October.
  EXPECT_TRUE(fs::exists(site("seasons/1989-90.html")));
  EXPECT_TRUE(fs::exists(site("seasons/1990-91.html")));
  EXPECT_FALSE(fs::exists(site("seasons/2024-25.html")));
  EXPECT_EQ(file_bytes(site("grades.csv")),
            clubbook({"grades", "--until", "31/12/1990", "--format", "csv"}).out);
  std::string index = file_bytes(site("index.html"));
  EXPECT_NE(index.find("Games up to 31/12/1990"), std::string::npos);

  // With a least number of games, the data is clubbook grades --min-games and the page marks
  // the provisional players (2 and 3, one game each) after player 1.
  ASSERT_EQ(clubbook({"publish", site(), "--min-games", "2"}).exit_code, 0);
  EXPECT_EQ(file_bytes(site("grades.csv")),
            clubbook({"grades", "--min-games", "2", "--format", "csv"}).out);
  index = file_bytes(site("index.html"));
  std::size_t one = index.find("<tr data-player=\"1\">");
  std::size_t two = index.find("<tr data-player=\"2\" class=\"provisional\">");
  std::size_t three = index.find("<tr data-player=\"3\" class=\"provisional\">");
  ASSERT_NE(two, std::string::npos);
  ASSERT_NE(three, std::string::npos);
  EXPECT_LT(one, two);
  EXPECT_LT(one, three);
}

TEST_F(PublishTest, TheChartBreaksItsAxisOverLongGapsOrCountsGames) {
  ProgramRun dates = clubbook({"chart", "--player", "1"});
  ASSERT_EQ(dates.exit_code, 0) << dates.err;
  EXPECT_EQ(dates.err,
            "clubbook: player 1: 1 undated game and 1 deleted game left out of the chart\n");
  EXPECT_NE(dates.out.find(">Al &lt;B&gt; &amp; &quot;Q&quot; (player 1), 15/09/1990 to "
                           "05/10/2024 (1 undated game and 1 deleted game left out)<"),
            std::string::npos);
  EXPECT_NE(dates.out.find(">Oct 1990<"), std::string::npos);  // month starts, not odd days
  EXPECT_NE(dates.out.find(">Oct 2024<"), std::string::npos);  // after the break
  EXPECT_EQ(dates.out.find(">2000<"), std::string::npos);      // no 34 empty years
  for (const char* mark : {">Win<", ">Draw<", ">Loss<", ">Input error<"}) {
    EXPECT_NE(dates.out.find(mark), std::string::npos) << mark;
  }
  ProgramRun games = clubbook({"chart", "--player", "1", "--by", "game"});
  ASSERT_EQ(games.exit_code, 0) << games.err;
  EXPECT_NE(games.out.find(">Game number<"), std::string::npos);
  for (const char* n : {">1<", ">2<", ">3<"}) EXPECT_NE(games.out.find(n), std::string::npos);
}

}  // namespace
}  // namespace cb::test
