/*
 * Turns the program's arguments into one command and runs it on the club's tables, ending with an
 * exit code. The command line is parsed into plain argument structs, which are turned into typed
 * requests while the caller's folder is still the working one. Then come the change of folder, the
 * undoing of unfinished imports, the opening of the tables, the command itself, the closing and
 * the sealing of the backups. That order matters: typed paths must be resolved before the folder
 * changes, and leftovers put right before tables open. Problems met on the way gather in one
 * collector, which can turn a finished command into a failed one.
 */
#include "clubbook/cli/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/cli/command_backups.h"
#include "clubbook/cli/command_check.h"
#include "clubbook/cli/command_data.h"
#include "clubbook/cli/command_options.h"
#include "clubbook/cli/command_problems.h"
#include "clubbook/cli/grades_output.h"
#include "clubbook/cli/publish_site.h"
#include "clubbook/cli/ratings_output.h"
#include "clubbook/club/backups.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_check.h"
#include "clubbook/club/club_grades.h"
#include "clubbook/club/club_ratings.h"
#include "clubbook/club/club_reindex.h"
#include "clubbook/club/club_session.h"
#include "clubbook/club/import_undo.h"
#include "clubbook/club/notice.h"
#include "clubbook/expr/convert.h"
#include "clubbook/formats/shown_text.h"
#include "clubbook/platform/platform.h"
#include "clubbook/report/report_file_output.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

// Scripts can tell a command line that must be typed differently (2) from files or output that
// could not be used (1).
constexpr int kExitDone = 0;
constexpr int kExitUnusable = 1;
constexpr int kExitUsage = 2;
constexpr const char* kUsage =
    "Usage: clubbook [-C DIR] COMMAND [OPTIONS]\n"
    "Commands: report KIND, grades, ratings, check, reindex, pack, undo, export TABLE,\n"
    "import TABLE FILE, chart --player N, publish DIR.\n"
    "'clubbook --help' and 'clubbook COMMAND --help' tell more.\n";

// Carries a wrong option value out of the request builders to command_line_main, which prints it
// with the usage text and returns 2. It derives from runtime_error, so it must be caught before
// std::exception or it would end as 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The keys serve twice: define_report accepts just these words, and run_report looks the typed one
// up with at(), which therefore cannot throw. The other word maps here work the same way, so a new
// entry is accepted and listed in the help without further change.
const std::map<std::string, ReportKind> kReportKinds = {
    {"club-analysis", ReportKind::kClubAnalysis},
    {"club-summary", ReportKind::kClubSummary},
    {"personal-analysis", ReportKind::kPersonalAnalysis},
    {"personal-summary", ReportKind::kPersonalSummary}};

const std::map<std::string, GradesFormat> kGradesFormats = {
    {"text", GradesFormat::kText}, {"csv", GradesFormat::kCsv}, {"json", GradesFormat::kJson}};

const std::map<std::string, RatingsFormat> kRatingsFormats = {
    {"text", RatingsFormat::kText}, {"csv", RatingsFormat::kCsv}, {"json", RatingsFormat::kJson}};

const std::map<std::string, OpponentScale> kOpponentScales = {{"grade", OpponentScale::kGrade},
                                                              {"rating", OpponentScale::kRating}};

const std::map<std::string, ChessTable> kTables = {{"options", ChessTable::kOptions},
                                                   {"club", ChessTable::kClub},
                                                   {"personal", ChessTable::kPersonal}};

// Leaves out "options", which export takes, so "import options FILE" is refused while parsing.
const std::map<std::string, ChessTable> kImportTables = {{"club", ChessTable::kClub},
                                                         {"personal", ChessTable::kPersonal}};

const std::map<std::string, DateOrder> kDateOrders = {
    {"dmy", DateOrder::kDayFirst}, {"mdy", DateOrder::kMonthFirst}, {"ymd", DateOrder::kYearFirst}};

const std::map<std::string, TextEncoding> kEncodings = {{"utf-8", TextEncoding::kUtf8},
                                                        {"cp1252", TextEncoding::kCp1252},
                                                        {"latin1", TextEncoding::kLatin1}};

const std::map<std::string, ExportFormat> kExportFormats = {{"csv", ExportFormat::kCsv},
                                                            {"json", ExportFormat::kJson}};

struct ExportArguments {
  std::string table;
  // A default is not run through the membership check, which sees typed values alone, yet it goes
  // to the same at() lookup. It must therefore stay a key of its map, as must the defaults of the
  // structs below.
  std::string format = "csv";
};

struct ImportArguments {
  std::string table;
  std::string file;
  // Not given and given as "" are different cases: the first means the options record's name, the
  // second is refused for a PGN file.
  std::optional<std::string> player;
  bool dry_run = false;
  bool allow_duplicates = false;
  bool allow_input_errors = false;
  std::string date_order = "dmy";
  std::string encoding = "utf-8";
};

struct ChartArguments {
  int player = 0;
  // Dates stay here as typed (DD/MM/YYYY); chart_request turns them into the stored form.
  std::optional<std::string> since, until;
  std::string by = "date";
};

struct PublishArguments {
  std::string folder;
  std::optional<std::string> title, since, until, season_start;
  int min_games = 0;
};

const std::map<std::string, ChartAxis> kChartAxes = {{"date", ChartAxis::kDate},
                                                     {"game", ChartAxis::kGame}};

struct ReportArguments {
  std::string kind;
  // An empty value means the option was not typed, so given_or_default can leave the choice to the
  // options record. A plain number could not show this, as 0 and negative values can be typed too.
  std::optional<std::int16_t> from, to, movement, page_length;
  bool utf8 = false;
};

struct GradesArguments {
  std::optional<std::string> since, until;
  std::optional<std::int16_t> movement;
  // 0 stands for "not given": the option itself takes 1 or more, and no player has fewer than 0
  // games.
  int min_games = 0;
  std::string format = "text";
};

struct CheckArguments {
  bool data = false;
  std::string format = "text";
};

const std::map<std::string, CheckFormat> kCheckFormats = {
    {"text", CheckFormat::kText}, {"csv", CheckFormat::kCsv}, {"json", CheckFormat::kJson}};

CheckRequest check_request(const CheckArguments& a) {
  return {a.data, kCheckFormats.at(a.format)};
}

struct RatingsArguments {
  std::optional<std::string> start, until;
  std::string scale = "grade";
  std::vector<int> juniors;
  int dummy = 1800;
  bool no_cap = false;
  bool latest = false;
  std::string format = "text";
};

// The options registered by define_commands hold references to these fields, and parsing writes
// through them. The object must therefore stay in place from the definitions until parsing is
// over.
struct Arguments {
  std::string directory;
  CheckArguments check;
  ReportArguments report;
  GradesArguments grades;
  RatingsArguments ratings;
  ExportArguments export_table;
  ImportArguments import;
  ChartArguments chart;
  PublishArguments publish;
};

// DD/MM/YYYY to the stored CCYYMMDD, or a usage error for any other shape or a date that does
// not exist (31/02/2020).
std::string stored_date_of(const std::string& typed, const char* option) {
  // The shape is checked first, so that shorter forms such as 1/7/2020 are refused and not guessed
  // at. 01/07/2020 has ten characters with slashes at 2 and 5, and becomes 20200701.
  bool shaped = typed.size() == 10 && typed[2] == '/' && typed[5] == '/';
  for (std::size_t i = 0; shaped && i < typed.size(); ++i) {
    if (i != 2 && i != 5 && (typed[i] < '0' || typed[i] > '9')) shaped = false;
  }
  std::string stored = shaped ? date_from_text(typed, "DD/MM/CCYY") : "";
  double number = 0;
  // A date of the wrong shape stops at the first test, before its empty text is converted. The
  // number itself is not used: the call is made for its result, which is not 0 when the day does
  // not exist.
  if (!shaped || date_to_number(stored.c_str(), &number) != 0) {
    throw UsageError(std::string(option) + ": not a date (DD/MM/YYYY): " + typed);
  }
  return stored;
}

// Adds an option that stays empty unless typed. The range is checked on the typed text, so 40000
// is reported as out of range before it could reach the 16-bit field. Negative values pass unless
// the caller raises the lowest one, as the page length does with 0.
void add_int16(CLI::App* command, const char* name, std::optional<std::int16_t>& value,
               const char* what, int lowest = -32768) {
  command->add_option(name, value, what)->check(CLI::Range(lowest, 32767))->option_text("N");
}

void define_report(CLI::App& app, ReportArguments& a) {
  CLI::App* report =
      app.add_subcommand("report", "Print a report to standard output, as the printer gets it");
  // The value stays a string after the membership check, and run_report maps it to its kind. The
  // blank option text replaces the type and the list of words that the help would print beside the
  // name.
  report
      ->add_option("KIND", a.kind,
                   "club-analysis, club-summary, personal-analysis or personal-summary")
      ->required()
      ->check(CLI::IsMember(kReportKinds))
      ->option_text(" ");
  add_int16(report, "--from", a.from, "First player (or game) number of the range");
  add_int16(report, "--to", a.to, "Last number of the range");
  add_int16(report, "--movement", a.movement, "Added for a win, taken off for a loss");
  add_int16(report, "--page-length", a.page_length, "Lines per page; 0: no page breaks", 0);
  report->add_flag("--utf8", a.utf8, "UTF-8 text with LF line ends (form feeds kept)");
}

void define_grades(CLI::App& app, GradesArguments& a) {
  CLI::App* grades = app.add_subcommand("grades", "The club's grading list, best first");
  grades->add_option("--since", a.since, "Count games from this date on")
      ->option_text("DD/MM/YYYY");
  grades->add_option("--until", a.until, "Count games up to this date (inclusive)")
      ->option_text("DD/MM/YYYY");
  add_int16(grades, "--movement", a.movement, "Added for a win, taken off for a loss");
  // The lower limit of 1 applies to typed values, so the field's default of 0 still marks the
  // option as not given.
  grades
      ->add_option("--min-games", a.min_games,
                   "List players with fewer games after the others, marked provisional")
      ->check(CLI::Range(1, 2147483647))
      ->option_text("N");
  grades->add_option("--format", a.format, "The list as a table, CSV or JSON")
      ->check(CLI::IsMember(kGradesFormats))
      ->option_text("text|csv|json");
}

void define_check(CLI::App& app, CheckArguments& a) {
  CLI::App* check =
      app.add_subcommand("check", "Check the tables and index files; changes nothing");
  check->add_flag("--data", a.data,
                  "Also the games' data: two names for a player, results other than 1, 0.5 or "
                  "0, blank grades, results or dates, a game twice, future dates");
  check
      ->add_option("--format", a.format,
                   "Lines on standard error, or CSV or JSON on standard output")
      ->check(CLI::IsMember(kCheckFormats))
      ->option_text("text|csv|json");
}

void define_ratings(CLI::App& app, RatingsArguments& a) {
  CLI::App* ratings = app.add_subcommand(
      "ratings", "Each player's rating month by month (K and P methods), from the club's games");
  ratings->add_option("--start", a.start, "Rate the months from this date on (01/07/2020)")
      ->option_text("DD/MM/YYYY");
  ratings->add_option("--until", a.until, "Rate games up to this date (inclusive)")
      ->option_text("DD/MM/YYYY");
  ratings->add_option("--opponent-scale", a.scale, "GRADE holds grades (the default) or ratings")
      ->check(CLI::IsMember(kOpponentScales))
      ->option_text("grade|rating");
  // The delimiter splits "3,7,12" into three values before the range is checked, so a wrong number
  // inside the list is refused as well.
  ratings->add_option("--junior", a.juniors, "Players rated with k = 40")
      ->delimiter(',')
      ->check(CLI::Range(1, 999))
      ->option_text("N[,N...]");
  ratings->add_option("--dummy", a.dummy, "The new player's dummy opponent (1800)")
      ->check(CLI::Range(0, 9999))
      ->option_text("R");
  ratings->add_flag("--no-cap", a.no_cap, "Do not cap the rating difference at 400");
  ratings->add_flag("--latest", a.latest, "Each player's latest rating, best first");
  ratings->add_option("--format", a.format, "The list as a table, CSV or JSON")
      ->check(CLI::IsMember(kRatingsFormats))
      ->option_text("text|csv|json");
}

void define_export(CLI::App& app, ExportArguments& a) {
  CLI::App* command = app.add_subcommand(
      "export", "Write a table's records to standard output, deleted ones included; reads only");
  command->add_option("TABLE", a.table, "options, club or personal")
      ->required()
      ->check(CLI::IsMember(kTables))
      ->option_text(" ");
  command->add_option("--format", a.format, "CSV (the default) or JSON")
      ->check(CLI::IsMember(kExportFormats))
      ->option_text("csv|json");
}

// Help text, printed under the options of "import --help". It takes part in no check, so a change
// to the import's rules has to be repeated here by hand.
constexpr const char* kImportRules =
    "Every row is checked before anything is added, and nothing is added when one is\n"
    "refused: a result other than 1, 0.5 or 0; a blank player, result, grade or date; a date\n"
    "before 1900 or after the end of next year; another name than the table's for the player;\n"
    "a game the table or the file already holds. A blank GAME_NO is given the next number.\n"
    "PGN: a game is the player's when every word of NAME is a word of its White or Black tag,\n"
    "in any letter case and order, commas and dots aside, a one-letter word matching any word\n"
    "it begins, or when NAME's words written together are one word of the tag: \"merriman\",\n"
    "\"Alex Merriman\" and \"A. Merriman\" all find \"Merriman, Alex\"; \"Alex Merriman\" finds\n"
    "\"AlexMerriman\". A game whose opponent has no Elo is refused as a blank grade.";

void define_import(CLI::App& app, ImportArguments& a) {
  CLI::App* command = app.add_subcommand(
      "import", "Add records from a CSV file, the JSON of an export (.json), or a player's games "
                "from a PGN file (.pgn)");
  command->footer(kImportRules);
  command->add_option("TABLE", a.table, "club or personal (PGN: personal)")
      ->required()
      ->check(CLI::IsMember(kImportTables))
      ->option_text(" ");
  command->add_option("FILE", a.file, "The CSV, JSON or PGN file")->required()->option_text(" ");
  command
      ->add_option("--player", a.player,
                   "PGN: the name to find in the White or Black tag (default: the options "
                   "record's name)")
      ->option_text("NAME");
  // Also makes reads_only true for the import, so the tables are then opened for reading only.
  command->add_flag("--dry-run", a.dry_run, "Check every record and report; add nothing");
  command->add_flag("--allow-duplicates", a.allow_duplicates,
                    "Take games the table or the file already holds");
  command->add_flag("--allow-input-errors", a.allow_input_errors,
                    "Take rows as they are (a restore of an export that holds input errors)");
  command
      ->add_option("--date-order", a.date_order,
                   "Dates with slashes day first (04/02/27), month first or year first; "
                   "YYYY-MM-DD is always taken")
      ->check(CLI::IsMember(kDateOrders))
      ->option_text("dmy|mdy|ymd");
  command
      ->add_option("--encoding", a.encoding,
                   "The CSV's text: UTF-8 (a byte-order mark is always taken), Windows' cp1252 "
                   "or Latin-1")
      ->check(CLI::IsMember(kEncodings))
      ->option_text("utf-8|cp1252|latin1");
}

void define_chart(CLI::App& app, ChartArguments& a) {
  CLI::App* command =
      app.add_subcommand("chart", "An SVG chart of a club player's grade after each game");
  command->add_option("--player", a.player, "The player's number")
      ->required()
      ->check(CLI::Range(1, 999))
      ->option_text("N");
  command->add_option("--since", a.since, "Chart games from this date on")
      ->option_text("DD/MM/YYYY");
  command->add_option("--until", a.until, "Chart games up to this date (inclusive)")
      ->option_text("DD/MM/YYYY");
  command->add_option("--by", a.by, "The x axis: the games' dates, or the games counted")
      ->check(CLI::IsMember(kChartAxes))
      ->option_text("date|game");
}

void define_publish(CLI::App& app, PublishArguments& a) {
  CLI::App* command = app.add_subcommand(
      "publish",
      "Write the club's web pages into DIR: the grading list, a page per player and "
      "per season; reads only the tables");
  command->add_option("DIR", a.folder, "The site's folder (new, empty, or an earlier site)")
      ->required()
      ->option_text(" ");
  command->add_option("--title", a.title, "The club's name (default: the options record's)")
      ->option_text("TEXT");
  command->add_option("--since", a.since, "Count games from this date on")
      ->option_text("DD/MM/YYYY");
  command->add_option("--until", a.until, "Count games up to this date (inclusive)")
      ->option_text("DD/MM/YYYY");
  command->add_option("--season-start", a.season_start, "The day seasons start (default 01/09)")
      ->option_text("DD/MM");
  // Unlike the same option of grades, this one accepts 0, which is also its default and makes
  // nobody provisional.
  command
      ->add_option("--min-games", a.min_games,
                   "Players with fewer games are provisional, listed after the others")
      ->check(CLI::Range(0, 32767))
      ->option_text("N");
}

void define_commands(CLI::App& app, Arguments& a) {
  app.add_option("-C", a.directory, "Work on the tables of DIR (as cd DIR first)")
      ->option_text("DIR");
  app.set_version_flag("--version", kNoticeLine);
  // Exactly one command must be given. run_command relies on it when it takes the first parsed
  // subcommand without looking whether there is one.
  app.require_subcommand(1);
  // Must come before the subcommands are added: each copies this setting from its parent when it
  // is created, so one added earlier would refuse -C after its name.
  app.fallthrough();  // -C after the command too
  define_report(app, a.report);
  define_grades(app, a.grades);
  define_ratings(app, a.ratings);
  define_check(app, a.check);
  // This command and the two after it take no arguments of their own, so they have no define
  // function and no field in Arguments.
  app.add_subcommand("reindex", "Rebuild the four index files from their tables");
  app.add_subcommand("pack",
                     "Remove the deleted records for good and rebuild the indexes (a backup is "
                     "kept first)");
  app.add_subcommand("undo",
                     "Put back the tables as they were before the last import or pack, when "
                     "nothing has changed them since");
  define_export(app, a.export_table);
  define_import(app, a.import);
  define_chart(app, a.chart);
  define_publish(app, a.publish);
}

// The damage that the opening of index files found, by file ("CH3.NDX"): the problem's line
// without the name ("File is not an Index File (error 320)").
using IndexDamage = std::map<std::string, std::string>;

// Called once open_club knows that damaged indexes are the only problems. The result is keyed by
// the index file's name, which run_reindex uses to say what was wrong with a file it has rebuilt.
IndexDamage damage_of(const ProblemCollector& problems) {
  IndexDamage damage;
  for (const ReportedProblem& p : problems.problems()) {
    std::string line = problem_line(p);
    // The line begins with the file's name, a colon and a space, hence the name's length plus 2:
    // for "CH3.NDX: File is not..." the first 9 characters go. emplace keeps the first problem
    // when a file is named twice.
    if (names_damaged_index(p))
      damage.emplace(p.report.texts[0], line.substr(p.report.texts[0].size() + 2));
    // A table the opening mended is said at once.
    if (names_mended_table(p)) std::fprintf(stderr, "%s\n", line.c_str());
  }
  return damage;
}

// The files of the folder, opened; 1 after printing why they cannot be used. Where a damaged
// index is allowed (damage not null), it is kept there instead.
int open_club(ProblemCollector& problems, IndexDamage* damage) {
  // The pointer doubles as the permission: run_command passes one for reindex, pack and undo, and
  // null for the other commands, which then stop at any problem.
  const bool damaged_indexes_allowed = damage != nullptr;
  chess_tables_open();
  std::vector<std::string> unexplained;
  for (const UnopenedIndex& u : club_unopened_indexes(chess_tables())) {
    // An index that a collected problem already names is skipped here, or the user would be told
    // of it twice.
    if (!problems.names(u.index))
      unexplained.push_back(u.index + ": cannot be used with " + u.table);
  }
  if (!problems.any() && unexplained.empty()) return kExitDone;
  if (damaged_indexes_allowed && problems.only_damaged_indexes()) {
    *damage = damage_of(problems);
    // The damage is now held in the map. Left in the collector, the same problems would make
    // close_club return 1 even after a reindex that mended them all.
    problems.clear();
    return kExitDone;
  }
  problems.print_and_clear();
  for (const std::string& line : unexplained) std::fprintf(stderr, "%s\n", line.c_str());
  store_reset();  // nothing more is written
  return kExitUnusable;
}

// Imports that a kill or a power cut stopped, undone and told on standard error; false when
// a table could not be put back (the command then does not run: its records would be wrong).
bool undone_imports_told() {
  bool all_undone = true;
  // One table that cannot be put back does not end the loop: the others are still reported, and
  // the command is refused once all have been told.
  for (const UndoneImport& u : undo_unfinished_imports()) {
    const char* table = u.table.c_str();
    if (!u.undone) {
      std::fprintf(stderr,
                   "%s: an import that did not finish could not be undone (the table cannot be "
                   "written): it is tried again at the next start\n",
                   table);
      all_undone = false;
      continue;
    }
    std::fprintf(stderr,
                 "%s: an import that did not finish was undone: the table is back at its %ld "
                 "records\n",
                 table, u.records);
    for (const std::string& index : u.rebuilt) std::fprintf(stderr, "%s rebuilt\n", index.c_str());
    // Unsound indexes do not make the result false, since the records themselves are right again.
    // Whether the command can run with such indexes is left to open_club.
    if (!u.indexes_sound) {
      std::fprintf(stderr,
                   "%s: its indexes could not be rebuilt: run 'clubbook reindex' once there is "
                   "room\n",
                   table);
    }
  }
  return all_undone;
}

// Closes the tables; 1 when anything failed on the way.
int close_club(ProblemCollector& problems, int result) {
  // Closing comes before the look at the collector, so problems met while closing count too. Any
  // problem still collected replaces the command's own result with 1, so problems already dealt
  // with must have been cleared by then.
  close_all();
  if (!problems.any()) return result;
  problems.print_and_clear();
  return kExitUnusable;
}

// What the command line gives, else the defaults when there is no options record (else
// nothing: the report reads the record).
std::optional<std::int16_t> given_or_default(const std::optional<std::int16_t>& given,
                                             const ClubOptions& options, std::int16_t value) {
  // With an options record, an option not typed stays empty. With a record and just "--to 40", the
  // end of the range is 40 and its start is left to the record; without a record, the start is
  // filled from the defaults in options.
  if (given || options.from_record) return given;
  return value;
}

int run_report(const ReportArguments& a) {
  ClubOptions options = options_in_use();
  ReportOverrides overrides;
  overrides.range_start = given_or_default(a.from, options, options.range_start);
  overrides.range_end = given_or_default(a.to, options, options.range_end);
  overrides.movement = given_or_default(a.movement, options, options.movement);
  overrides.page_length = given_or_default(a.page_length, options, options.page_length);
  // An option that was not typed compares unequal to 0, so page breaks go off here just for a
  // typed "--page-length 0".
  if (a.page_length == 0) overrides.page_breaks = false;
  overrides.device = kDevicePrinter;
  overrides.pause = 0;
  // Writes to the file descriptor and not through std::cout, so a failed write is asked of this
  // object afterwards and not of the stream.
  FileReportOutput output(STDOUT_FILENO, kReportWidth, a.utf8);
  print_report_into(output, kReportKinds.at(a.kind), overrides);
  if (!output.written()) {
    std::fprintf(stderr, "clubbook: standard output: %s\n", std::strerror(output.error()));
    return kExitUnusable;
  }
  return kExitDone;
}

int run_grades(const GradesArguments& a) {
  GradesListing listing;
  // The options can be read here because the tables are already open. A typed movement wins, even
  // a typed 0, since the test is whether a value is present.
  listing.query.movement = a.movement ? *a.movement : options_in_use().movement;
  if (a.since) listing.query.since = stored_date_of(*a.since, "--since");
  if (a.until) listing.query.until = stored_date_of(*a.until, "--until");
  listing.query.min_games = a.min_games;
  listing.players = club_grades(listing.query);
  write_grades(std::cout, listing, kGradesFormats.at(a.format));
  // A full disk or a closed pipe may show only when the buffered text is really written, so the
  // flush has to come before the stream's state is tested.
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
    return kExitUnusable;
  }
  return kExitDone;
}

// The ratings asked for, checked before any file is opened: a usage error touches nothing.
RatingsQuery ratings_query(const RatingsArguments& a) {
  RatingsQuery query;
  if (a.start) query.start = stored_date_of(*a.start, "--start");
  if (a.until) query.until = stored_date_of(*a.until, "--until");
  // Stored dates put the year first, then month and day, so comparing them as text compares them
  // in time. With --start 01/07/2020 and --until 30/06/2020, "20200630" is less than "20200701"
  // and the request is refused. Equal dates pass: a single day can be rated.
  if (query.until && *query.until < query.start) {
    throw UsageError("--until " + *a.until + " is before the start, " +
                     date_format(query.start.c_str(), "DD/MM/CCYY"));
  }
  query.scale = kOpponentScales.at(a.scale);
  query.juniors.insert(a.juniors.begin(), a.juniors.end());
  query.dummy = a.dummy;
  query.cap = !a.no_cap;
  return query;
}

// The query is taken by value because it is not complete yet: ratings_query built it before the
// tables were open, and the movement comes from the options, readable only now.
int run_ratings(const RatingsArguments& a, RatingsQuery query) {
  RatingsListing listing;
  query.movement = options_in_use().movement;
  listing.query = query;
  listing.ratings = club_ratings(listing.query);
  listing.latest = a.latest;
  write_ratings(std::cout, listing, kRatingsFormats.at(a.format));
  std::cout.flush();
  // The line about what was left out goes to standard error, so that CSV or JSON on standard
  // output stays readable by other programs. It follows the flush, which lets the list come first
  // on a terminal.
  if (std::string line = left_out_line(listing.ratings.left_out); !line.empty()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (!std::cout) {
    std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
    return kExitUnusable;
  }
  return kExitDone;
}

// A line for each index file rebuilt, saying what was wrong with one its opening found damaged.
int run_reindex(const IndexDamage& damage) {
  ReindexProgress progress;
  // Called back by club_reindex as it goes. The map is captured by reference, which is enough
  // because the callback is used no longer than this call.
  progress.index_done = [&damage](const std::string& index, bool rebuilt) {
    if (!rebuilt) return;
    auto found = damage.find(index);
    if (found == damage.end()) {
      std::printf("%s rebuilt\n", index.c_str());
    } else {
      std::printf("%s rebuilt; it was damaged: %s\n", index.c_str(), found->second.c_str());
    }
  };
  int result = club_reindex(progress);
  // Sends the "rebuilt" lines out before close_club may print problems to standard error, which is
  // not buffered.
  std::fflush(stdout);
  return result == 0 ? kExitDone : kExitUnusable;
}

// The date options are checked before any file is opened: a usage error touches nothing.
void check_dates(const std::optional<std::string>& since, const std::optional<std::string>& until) {
  if (since) stored_date_of(*since, "--since");
  if (until) stored_date_of(*until, "--until");
}

// The import's format by the file's extension: .pgn, .json, else CSV.
ImportFormat import_format(const std::string& file) {
  // Searching for a dot or a slash finds which comes last, so a dot in a folder's name is not
  // taken for an extension: "games.pgn/list" ends at the slash and counts as CSV, while "Club.PGN"
  // gives ".pgn" after the lowering below.
  std::size_t dot = file.find_last_of("./");
  std::string end = dot == std::string::npos || file[dot] != '.' ? "" : file.substr(dot);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 names can have where char is signed.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (end == ".pgn") return ImportFormat::kPgn;
  if (end == ".json") return ImportFormat::kJson;
  return ImportFormat::kCsv;
}

// The import's file, opened before the folder is changed to (it is named as the caller sees
// it). It is read twice, to check and to write: a pipe's bytes are kept in memory for that.
std::shared_ptr<std::streambuf> import_bytes(const std::string& file) {
  // Zeroed at the start, so that when stat fails the mode matches neither a folder nor a regular
  // file, and the open below reports the trouble.
  struct stat status {};
  // Folders are refused by name here, since opening one for reading can succeed and then fail at
  // the first read, which would look like an empty file.
  if (::stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fprintf(stderr, "clubbook: %s: cannot be read (a folder)\n", shown_text(file).c_str());
    return nullptr;
  }
  auto opened = std::make_shared<std::filebuf>();
  if (opened->open(file, std::ios::in | std::ios::binary) == nullptr) {
    std::fprintf(stderr, "clubbook: %s: cannot be read\n", shown_text(file).c_str());
    return nullptr;
  }
  // A regular file can be wound back for the second reading, so it is returned open. Anything
  // else, such as a pipe, gives its bytes once and is read to its end below.
  if (S_ISREG(status.st_mode)) return opened;
  std::string kept{std::istreambuf_iterator<char>(opened.get()), std::istreambuf_iterator<char>()};
  return std::make_shared<std::stringbuf>(kept, std::ios::in);
}

// A usage error for an import that cannot be; nullopt after saying why its file cannot be read.
std::optional<ImportRequest> import_request(const ImportArguments& a) {
  ImportRequest request;
  request.table = kImportTables.at(a.table);
  request.file = a.file;
  request.dry_run = a.dry_run;
  ImportSettings& settings = request.settings;
  settings.format = import_format(a.file);
  settings.player = a.player.value_or("");
  settings.duplicates_allowed = a.allow_duplicates;
  settings.input_errors_allowed = a.allow_input_errors;
  settings.date_order = kDateOrders.at(a.date_order);
  settings.encoding = kEncodings.at(a.encoding);
  // The checks that follow come before the file is opened, so a wrong combination of options is a
  // usage error (2) even when the file cannot be read, and a pipe is not emptied for nothing.
  bool pgn = settings.format == ImportFormat::kPgn;
  if (pgn && request.table != ChessTable::kPersonal) {
    throw UsageError("a PGN file's games are personal games: import personal FILE.pgn");
  }
  // An empty name has to be refused here: in the settings "" means the options record's name, so
  // it would quietly search for another player than the one asked for.
  if (pgn && a.player && a.player->empty()) throw UsageError("--player needs a name");
  if (!pgn && a.player) throw UsageError("--player is for PGN files (FILE.pgn)");
  request.bytes = import_bytes(a.file);
  if (request.bytes == nullptr) return std::nullopt;
  return request;
}

ChartRequest chart_request(const ChartArguments& a) {
  ChartRequest request;
  request.player = a.player;
  request.axis = kChartAxes.at(a.by);
  if (a.since) request.since = stored_date_of(*a.since, "--since");
  if (a.until) request.until = stored_date_of(*a.until, "--until");
  return request;
}

// DD/MM as the day and month seasons start on, or a usage error (29/02 is refused: a season
// must start every year).
SeasonStart season_start_of(const std::optional<std::string>& typed) {
  SeasonStart start;
  if (!typed) return start;
  // The digit tests matter for the conversions at the end as well: with two digits in each place,
  // stoi cannot throw.
  bool shaped = typed->size() == 5 && (*typed)[2] == '/' &&
                std::isdigit(static_cast<unsigned char>((*typed)[0])) &&
                std::isdigit(static_cast<unsigned char>((*typed)[1])) &&
                std::isdigit(static_cast<unsigned char>((*typed)[3])) &&
                std::isdigit(static_cast<unsigned char>((*typed)[4]));
  double number = 0;
  // 2001 is not a leap year, and that is what refuses 29/02: it becomes 20010229, a date that does
  // not exist. 15/08 becomes 20010815 and passes. The year is then dropped.
  std::string stored = shaped ? "2001" + typed->substr(3, 2) + typed->substr(0, 2) : "";
  if (!shaped || date_to_number(stored.c_str(), &number) != 0) {
    throw UsageError("--season-start: not a day and month (DD/MM): " + *typed);
  }
  start.day = std::stoi(typed->substr(0, 2));
  start.month = std::stoi(typed->substr(3, 2));
  return start;
}

// The folder is named as the caller sees it, before -C changes the working folder.
PublishRequest publish_request(const PublishArguments& a) {
  PublishRequest request;
  request.folder = a.folder;
  // Keeps the name as typed beside the folder, which may be made absolute below.
  request.named = a.folder;
  // Called from /srv/web with "-C club publish site", the folder becomes /srv/web/site. Left
  // relative, it would mean /srv/web/club/site after the change of folder. An empty name is passed
  // on as it is.
  if (!a.folder.empty() && a.folder[0] != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr)
      throw std::runtime_error("the working folder cannot be named");
    request.folder = std::string(here) + "/" + a.folder;
  }
  request.title = a.title;
  if (a.since) request.since = stored_date_of(*a.since, "--since");
  if (a.until) request.until = stored_date_of(*a.until, "--until");
  request.season_start = season_start_of(a.season_start);
  request.min_games = a.min_games;
  return request;
}

// Whether the command opens the tables for reading only (only reindex, pack, undo and an
// import that adds records write).
bool reads_only(const std::string& command, const Arguments& a) {
  if (command == "reindex" || command == "pack" || command == "undo") return false;
  if (command == "import") return a.import.dry_run;
  return true;
}

// Each request is built for its own command alone, before the change of folder and before any
// table is touched. The other requests stay at their defaults and are not used.
int run_command(const CLI::App& app, const Arguments& a) {
  std::string command = app.get_subcommands().front()->get_name();
  if (command == "grades") check_dates(a.grades.since, a.grades.until);
  RatingsQuery ratings;
  if (command == "ratings") ratings = ratings_query(a.ratings);
  ChartRequest chart;
  if (command == "chart") chart = chart_request(a.chart);
  PublishRequest publish;
  if (command == "publish") publish = publish_request(a.publish);
  std::optional<ImportRequest> import;
  // import_request has already told why the file cannot be read, so nothing is printed here. Past
  // this line an import command has its request, which is why it is dereferenced further down
  // without a test.
  if (command == "import" && !(import = import_request(a.import))) return kExitUnusable;
  if (!a.directory.empty() && ::chdir(a.directory.c_str()) != 0) {
    std::fprintf(stderr, "clubbook: %s: %s\n", a.directory.c_str(), std::strerror(errno));
    return kExitUnusable;
  }
  club_session_start();
  // Made before the tables are opened, so that it can gather what the opening reports. open_club,
  // the commands that take it and close_club share it.
  ProblemCollector problems;
  if (!undone_imports_told()) return kExitUnusable;
  // Comes after the unfinished imports are undone, because undoing writes to the tables, and
  // before open_club, so that the tables are opened in this mode.
  if (reads_only(command, a)) store_open_for_reading_only();
  // The commands that put the indexes right (or the files back) take damaged indexes.
  bool mends = command == "reindex" || command == "pack" || command == "undo";
  IndexDamage damage;
  if (int opened = open_club(problems, mends ? &damage : nullptr); opened != kExitDone) {
    return opened;
  }
  int result = kExitDone;
  // The name is that of one defined subcommand, so one of these tests holds and the others fall
  // through. A command added to define_commands without a line here would open and close the
  // tables and return 0.
  if (command == "report") result = run_report(a.report);
  if (command == "grades") result = run_grades(a.grades);
  if (command == "ratings") result = run_ratings(a.ratings, ratings);
  if (command == "check") result = run_check(check_request(a.check), problems);
  if (command == "reindex") result = run_reindex(damage);
  if (command == "export") {
    result = run_export(kTables.at(a.export_table.table), kExportFormats.at(a.export_table.format));
  }
  if (command == "import") result = run_import(*import, problems);
  if (command == "chart") result = run_chart(chart);
  if (command == "pack") result = run_pack(problems);
  if (command == "undo") result = run_undo();
  if (command == "publish") {
    // Filled in this late because publish_request ran before the options record could be read.
    publish.movement = options_in_use().movement;
    result = run_publish(publish);
  }
  result = close_club(problems, result);
  backup_seal();  // the files as this run left them, now that they are closed
  return result;
}

// The word standing where a command should be, when it is none of the commands.
std::optional<std::string> unknown_command(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-C") {
      ++i;
    } else if (!word.empty() && word[0] != '-') {
      return word;
    }
  }
  return std::nullopt;
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "clubbook: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

// No exception leaves this function: each kind ends as a message and an exit code. Parsing has its
// own inner try, so the library's errors are sorted there, while whatever run_command throws goes
// to the outer handlers.
int command_line_main(int argc, char** argv) {
  try {
    CLI::App app("clubbook: the chess club's grading, from the command line", "clubbook");
    Arguments arguments;
    define_commands(app, arguments);
    try {
      app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
      // Requests for help and for the version arrive as exceptions derived from ParseError, so
      // they are caught ahead of it. exit() prints the text and returns 0; in the handler for
      // ParseError they would end as usage errors.
      return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
      return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
      return app.exit(e);
    } catch (const CLI::ParseError& e) {
      // The word is looked for only when no command was recognised. Otherwise, as with a wrong
      // option value, the library's own message tells more.
      std::optional<std::string> unknown =
          app.get_subcommands().empty() ? unknown_command(argc, argv) : std::nullopt;
      return usage_error(unknown ? "unknown command: " + *unknown : e.what());
    }
    return run_command(app, arguments);
  } catch (const UsageError& e) {
    return usage_error(e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clubbook: %s\n", e.what());
    return kExitUnusable;
  } catch (...) {
    std::fprintf(stderr, "clubbook: unexpected failure\n");
    return kExitUnusable;
  }
}

}  // namespace cb
