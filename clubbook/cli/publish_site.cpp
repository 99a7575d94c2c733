/*
 * Builds the club's whole web site in memory and then swaps it into the target folder. run_publish
 * first checks that the target may be replaced, then has site_files make a map from path to bytes
 * out of the grades, games and ratings of the period. The map is written and synced to a side
 * folder, and put_in_place moves that folder to the target's name. Until that last step the target
 * is left alone, so a failure while writing costs only the side folder. The file helpers report
 * failure through errno, which is saved around clean-up calls that could change it.
 */
#include "clubbook/cli/publish_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/cli/grades_output.h"
#include "clubbook/cli/site_pages.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_grades.h"
#include "clubbook/club/club_ratings.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/club/player_games.h"
#include "clubbook/expr/convert.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/report/report_print.h"

namespace cb {

namespace fs = std::filesystem;

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

using SiteFiles = std::map<std::string, std::string>;  // path in the site -> its bytes

std::string shown(const std::string& stored) {
  return date_format(stored.c_str(), "DD/MM/CCYY");
}

std::string period_text(const PublishRequest& r) {
  if (r.since && r.until) return "Games from " + shown(*r.since) + " to " + shown(*r.until);
  if (r.since) return "Games from " + shown(*r.since) + " on";
  if (r.until) return "Games up to " + shown(*r.until);
  return "All games";
}

// A title given in the request is used as it stands. The name from the settings is CP437, so it is
// trimmed at both ends and converted; a blank one falls back to a fixed title.
std::string club_title(const PublishRequest& r) {
  if (r.title && !r.title->empty()) return *r.title;
  std::string name = read_report_settings().user_name;
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "Chess club";
  return cp437_to_utf8(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

void today(SiteFacts& facts) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y", &local);
  facts.made = text;
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  facts.made_iso = text;
}

GradesQuery grades_query(const PublishRequest& r, std::optional<std::string> since,
                         std::optional<std::string> until) {
  GradesQuery query;
  query.movement = r.movement;
  query.since = std::move(since);
  query.until = std::move(until);
  query.min_games = r.min_games;  // provisional players after the others, as grades lists them
  return query;
}

// Stored dates are CCYYMMDD, so comparing them as text orders them by day. An absent bound leaves
// the first date as it is.
std::string later(const std::string& a, const std::optional<std::string>& b) {
  return b && *b > a ? *b : a;
}
std::string earlier(const std::string& a, const std::optional<std::string>& b) {
  return b && *b < a ? *b : a;
}

std::vector<std::string> seasons_with_games(const std::map<int, PlayerGames>& players,
                                            SeasonStart start) {
  // The set drops repeats and sorts, so each season comes out once, in ascending text order. Games
  // without a date number belong to no season and are passed over.
  std::set<std::string> seasons;
  for (const auto& [number, player] : players) {
    for (const ClubGame& game : player.games) {
      if (game.date_number) seasons.insert(season_of(game.date, start));
    }
  }
  return {seasons.begin(), seasons.end()};
}

// Each player's latest monthly rating over the games up to the period's end (the ratings
// start on their own day, whatever the period's start).
std::map<int, SiteRating> latest_ratings_of(const PublishRequest& r) {
  RatingsQuery query;
  query.movement = r.movement;
  if (r.until && *r.until >= query.start) query.until = r.until;
  std::map<int, SiteRating> ratings;
  // A period that ends before the ratings start has none to show, so the map stays empty and the
  // ratings are not worked out.
  if (r.until && *r.until < query.start) return ratings;
  for (const LatestRating& latest : club_latest_ratings(query)) {
    ratings[latest.player] = {latest.rating, latest.partial};
  }
  return ratings;
}

PlayerPage page_of(const PublishRequest& r, const PlayerGrade& grade, const PlayerGames& games) {
  PlayerPage page;
  // Only the address is kept, so the grade must outlive the page; site_files passes elements of a
  // list that stays unchanged while the pages are made.
  page.grade = &grade;
  page.record = player_record(games, r.movement, r.season_start);
  ChartQuery query;
  query.player = grade.player;
  query.movement = r.movement;
  query.since = r.since;
  query.until = r.until;
  GradeChart chart = grade_chart(chess_tables(), query);
  // Without points the chart members keep their initial values.
  if (!chart.points.empty()) {
    std::ostringstream svg;
    ChartLook look;
    look.in_page = true;
    write_chart_svg(svg, chart, look);
    page.chart_svg = svg.str();
    page.chart_left_out = chart_left_out(chart);
    // Moved last, because the drawing and the left-out text above still read the chart.
    page.chart = std::move(chart);
  }
  return page;
}

std::string grades_bytes(const GradesListing& listing, GradesFormat format) {
  std::ostringstream out;
  write_grades(out, listing, format);
  return out.str();
}

SiteFiles site_files(const PublishRequest& r) {
  SiteFacts facts;
  facts.title = club_title(r);
  facts.period = period_text(r);
  today(facts);
  GradesListing listing;
  listing.query = grades_query(r, r.since, r.until);
  listing.players = club_grades(listing.query);
  PlayerGamesQuery games_query;
  games_query.since = r.since;
  games_query.until = r.until;
  std::map<int, PlayerGames> games = club_player_games(games_query);
  // The seasons and ratings go into the facts before the first page is made, since each page
  // function is handed the same facts.
  facts.seasons = seasons_with_games(games, r.season_start);
  facts.ratings = latest_ratings_of(r);

  SiteFiles files;
  SiteList list = {listing.players, r.min_games};
  files["index.html"] = index_page(facts, list);
  for (const PlayerGrade& p : list.players) {
    // A listed player who has no entry in games gets an empty one from operator[]. The seasons
    // were gathered before this loop, so such entries do not affect them.
    files["players/" + std::to_string(p.player) + ".html"] =
        player_page(facts, page_of(r, p, games[p.player]));
  }
  for (const std::string& season : facts.seasons) {
    // A season page covers only the part of the season inside the period: for a season from
    // 20230901 to 20240831 and a since of 20240101, the query runs from 20240101 to 20240831.
    GradesQuery query = grades_query(r, later(season_first_day(season, r.season_start), r.since),
                                     earlier(season_last_day(season, r.season_start), r.until));
    files["seasons/" + season + ".html"] =
        season_page(facts, season, SiteList{club_grades(query), r.min_games});
  }
  files["style.css"] = style_sheet();
  // Both downloads come from the listing that filled the index page, so they show the same players
  // and grades.
  files["grades.csv"] = grades_bytes(listing, GradesFormat::kCsv);
  files["grades.json"] = grades_bytes(listing, GradesFormat::kJson);
  // The mark is what target_state looks for on the next run; without it a filled folder is
  // refused.
  files[kSiteMark] =
      "This folder is written by 'clubbook publish'; the next run replaces it whole.\n";
  return files;
}

// A file written whole and on disk, or false with errno set.
bool write_whole(const fs::path& path, const std::string& bytes) {
  // O_EXCL makes the open fail if the name already exists, so nothing is overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take only part of the bytes, so the loop moves on by what was taken and tries
    // again after an interrupting signal.
    ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      int saved = n < 0 ? errno : ENOSPC;
      ::close(fd);
      errno = saved;
      return false;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  return ::close(fd) == 0;
}

// Syncing a file does not make its name in the folder durable; that needs an fsync of the folder
// itself.
bool sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

mode_t folder_mode() {
  // The mask can only be read by setting it, so it is set to 0 and put straight back. A mask of
  // 022 gives 0755.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0777 & ~mask;
}

// The site in a fresh side folder beside the target; its path, or "" with errno set.
std::string written_side_folder(const fs::path& target, const SiteFiles& files) {
  // The side folder shares the target's parent because rename cannot cross file systems: /srv/club
  // is prepared as /srv/.club.publish- plus six characters that mkdtemp picks.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".publish-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return "";
  fs::path side(name.data());
  std::error_code error;
  // mkdtemp makes the folder with mode 0700, which would shut out a web server running as another
  // user. From here on written goes false at the first failure and the steps after it are skipped.
  bool written = ::chmod(side.c_str(), folder_mode()) == 0;
  for (const char* sub : {"players", "seasons"}) {
    written = written && ::mkdir((side / sub).c_str(), 0777) == 0;
  }
  for (const auto& [path, bytes] : files) {
    written = written && write_whole(side / path, bytes);
  }
  // The subfolders are synced after their files are written, and the side folder last, so the
  // whole tree is on disk before it takes the target's name.
  for (const char* sub : {"players", "seasons"}) written = written && sync_folder(side / sub);
  written = written && sync_folder(side);
  if (!written) {
    int saved = errno;
    fs::remove_all(side, error);
    errno = saved;
    return "";
  }
  return side.string();
}

enum class Target { kNew, kReplaceable, kForeign, kNotFolder };

Target target_state(const fs::path& target) {
  std::error_code error;
  // The link itself is examined, not what it points to, so a symbolic link to a folder counts as
  // not a folder.
  fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return Target::kNew;
  if (!fs::is_directory(status)) return Target::kNotFolder;
  if (fs::exists(target / kSiteMark, error)) return Target::kReplaceable;
  // A folder without the mark is replaceable only if it is empty; one that cannot be read counts
  // as foreign.
  return fs::is_empty(target, error) && !error ? Target::kReplaceable : Target::kForeign;
}

// The side folder put where the target is, whole: exchanged with an earlier site in one step
// where the file system can, else the earlier site moved aside first.
bool put_in_place(const fs::path& side, const fs::path& target, Target state) {
  std::error_code error;
  if (state == Target::kNew) return ::rename(side.c_str(), target.c_str()) == 0;
  if (::renameat2(AT_FDCWD, side.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(side, error);  // the earlier site, now at the side folder's name
    return true;
  }
  // The side folder's name is unique, so adding .old to it gives a name of this run's own for the
  // earlier site.
  fs::path aside = side.string() + ".old";
  if (::rename(target.c_str(), aside.c_str()) != 0) return false;
  if (::rename(side.c_str(), target.c_str()) != 0) {
    // The earlier site is moved back to its name before the failure is reported, and errno keeps
    // the reason the new one could not be placed.
    int saved = errno;
    ::rename(aside.c_str(), target.c_str());
    errno = saved;
    return false;
  }
  // The new site is already in place, so trouble in removing the old one does not make the run
  // fail.
  fs::remove_all(aside, error);
  return true;
}

int failed(const std::string& folder, const std::string& why) {
  std::fprintf(stderr, "clubbook: %s: %s\n", folder.c_str(), why.c_str());
  return kExitFailed;
}

}  // namespace

int run_publish(const PublishRequest& request) {
  fs::path target = fs::path(request.folder).lexically_normal();
  // A path such as /srv/club/ keeps its final slash when normalised and has an empty filename; the
  // parent path is then /srv/club, which gives the side folder a name to build on.
  if (target.filename().empty()) target = target.parent_path();
  Target state = target_state(target);
  if (state == Target::kNotFolder) return failed(request.named, "is not a folder");
  if (state == Target::kForeign) {
    return failed(request.named,
                  "holds files that clubbook publish did not write: name a new or empty folder");
  }
  // Pages are made only after the target has been accepted, and wholly in memory before the disk
  // is touched.
  SiteFiles files = site_files(request);
  std::string side = written_side_folder(target, files);
  if (side.empty())
    return failed(request.named, std::string("cannot be written: ") + std::strerror(errno));
  if (!put_in_place(side, target, state)) {
    // Saved because remove_all may change errno before the message is made.
    int saved = errno;
    std::error_code error;
    fs::remove_all(side, error);
    return failed(request.named, std::string("cannot be put in place: ") + std::strerror(saved));
  }
  // Makes the renamed entry itself durable; the result is not checked, as the site is already in
  // place.
  sync_folder(target.parent_path());
  std::size_t players = 0, seasons = 0;
  for (const auto& [path, bytes] : files) {
    // rfind limited to position 0 tests for the prefix, and the true or false adds 1 or 0.
    players += path.rfind("players/", 0) == 0;
    seasons += path.rfind("seasons/", 0) == 0;
  }
  std::printf("%s: %zu player page%s, %zu season page%s, the grading list\n", request.named.c_str(),
              players, players == 1 ? "" : "s", seasons, seasons == 1 ? "" : "s");
  return kExitDone;
}

}  // namespace cb
