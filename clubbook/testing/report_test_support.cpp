/*
 * Runs reports on games read from text files and gives back their output in a form that does not
 * change with the clock. SetUp starts a session on a ReportBackend, creates the tables and loads
 * the games; a test then appends options, queues keys and runs a report. At each key wait the
 * backend notes how far both streams have come, and marked() later cuts the streams at those
 * places to insert the marks. ScratchReportOutput stands apart, for tests that drive a report
 * output directly.
 */
#include "clubbook/testing/report_test_support.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "clubbook/app/report_window_output.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/club/notice.h"
#include "clubbook/platform/printer.h"
#include "clubbook/platform/video_memory.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb::test {

namespace {

// Must match the pop-up's text character for character, or its waits are marked {KEY}. Its 50
// characters are centred on 80 columns, which gives column (80 - 50) / 2 = 15.
constexpr const char* kPaperText = "Press a key to continue. If printing change paper!";
// Where the paper-change pop-up shows its line on the 80 x 25 screen.
constexpr int kPaperRow = 12;
constexpr int kPaperColumn = 15;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '|')) parts.push_back(part);
  // getline yields nothing after a final separator, so "a|b|" would give two parts; this adds the
  // empty third one.
  if (!line.empty() && line.back() == '|') parts.push_back("");
  return parts;
}

std::vector<std::vector<std::string>> data_rows(const std::string& name) {
  std::ifstream in(report_test_file(name));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    rows.push_back(split(line));
  }
  return rows;
}

// Column 0 of a row is the deletion mark and the fields start at column 1, hence the one extra
// column. A "*" row is appended first and then deleted, so it stays in the table's numbering as a
// deleted record.
void append_games(const std::string& file, const std::vector<std::string>& fields) {
  for (const auto& row : data_rows(file)) {
    ASSERT_EQ(row.size(), fields.size() + 1) << file;
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < fields.size(); ++i) values.emplace_back(fields[i], row[i + 1]);
    append_values(values);
    if (row[0] == "*") {
      ASSERT_EQ(delete_record(record_count()), 0);
    }
  }
}

void load_games() {
  const std::vector<std::string> personal = {"GAME_NO", "DATE",   "EVENT", "WHITE", "BLACK",
                                             "GRADE",   "RESULT", "MOVES", "NOTES"};
  std::vector<std::string> club = {"PLAYER", "NAME"};
  club.insert(club.end(), personal.begin(), personal.end());
  table_select(chess_tables().chess2);
  append_games("club_games.txt", club);
  table_select(chess_tables().chess3);
  append_games("personal_games.txt", personal);
}

// In the shape a 9 stands for any digit and other characters for themselves; text that ends before
// the shape does fails.
bool digits_at(const std::string& s, std::size_t at, const char* shape) {
  for (std::size_t i = 0; shape[i]; ++i) {
    if (at + i >= s.size()) return false;
    bool digit = std::isdigit(static_cast<unsigned char>(s[at + i])) != 0;
    if (shape[i] == '9' ? !digit : s[at + i] != shape[i]) return false;
  }
  return true;
}

}  // namespace

// file_ is declared before out_ and so is initialized first, which the descriptor passed to out_
// relies on. Without a file the descriptor is -1.
ScratchReportOutput::ScratchReportOutput(int width)
    : file_(std::tmpfile()), out_(file_ ? fileno(file_) : -1, width, false) {}

ScratchReportOutput::~ScratchReportOutput() {
  if (file_) std::fclose(file_);
}

std::string ScratchReportOutput::bytes_and_head() {
  out_.end();
  std::string bytes;
  if (file_) {
    // The report writes through the descriptor, which shares its position with file_, so reading
    // has to go back to the start.
    std::rewind(file_);
    char piece[4096];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, file_)) > 0;)
      bytes.append(piece, n);
  }
  EXPECT_TRUE(file_ && out_.written());
  return bytes + "@" + std::to_string(out_.row()) + "," + std::to_string(out_.column());
}

std::string report_test_file(const std::string& name) {
  return std::string(REPORT_CASES_DIR) + "/" + name;
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// With longest 5 the length is 1 + (0 to 4). Both longest and the alphabet's size must be above
// zero, as each is a divisor.
std::string random_field(std::mt19937& random, std::string_view alphabet, int longest) {
  std::string field(1 + random() % static_cast<unsigned>(longest), ' ');
  for (char& c : field) c = alphabet[random() % alphabet.size()];
  return field;
}

std::vector<ReportCase> load_report_cases() {
  std::vector<ReportCase> cases;
  for (const auto& r : data_rows("cases.txt")) {
    if (r.size() != 9) continue;
    // The columns fill the members in the order ReportCase declares them, so the two orders must
    // change together.
    cases.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]});
  }
  return cases;
}

int ReportBackend::read_key() {
  std::error_code none;
  auto printed = std::filesystem::file_size(print_file_, none);
  bool popup = video().row_bytes(kPaperRow).compare(kPaperColumn, std::string(kPaperText).size(),
                                                    kPaperText) == 0;
  if (waits.empty()) screen_at_first_wait = video();
  // Noted before the key is handed over, so that whatever the report writes in answer to it falls
  // after the mark. A print file that does not exist yet counts as 0 bytes.
  waits.push_back({stdout_bytes.size(), none ? 0 : static_cast<std::size_t>(printed), popup});
  return HeadlessBackend::read_key();
}

std::string masked_heading(const std::string& stream) {
  std::string out = stream;
  const std::string heading = "\r\n " + std::string(kNoticeLine) + "\r\n Date & Time ";
  for (std::size_t at = out.find(heading); at != std::string::npos;
       at = out.find(heading, at + 1)) {
    std::size_t date = at + heading.size();
    if (!digits_at(out, date, "99/99/99    99:99:99")) continue;
    out.replace(date, 8, "DD/MM/YY");
    out.replace(date + 12, 8, "HH:MM:SS");
    // Replaced last because {NOTICE} may differ in length from the notice and shift what follows;
    // the date and time masks keep their lengths. The 3 skips the line break and the blank.
    out.replace(at + 3, std::string(kNoticeLine).size(), "{NOTICE}");
  }
  return out;
}

void ReportTest::SetUp() {
  setenv("CLUBBOOK_PRINTER", print_file().c_str(), 1);
  session_.emplace(std::make_unique<ReportBackend>(print_file()));
  backend_ = &session_->backend<ReportBackend>();
  ASSERT_EQ(create_chess_files(".", {1991, 5, 23}), 0);
  ASSERT_EQ(club_store_start(), 0);
  windows_init(5, 0, 0);
  // Installed after the session has started, because starting one clears the error reporter.
  errors_.emplace();
  chess_tables_open();
  load_games();
}

void ReportTest::TearDown() {
  // The recorder goes first: its destructor puts the earlier reporter back, which would otherwise
  // happen after the session had cleared it.
  errors_.reset();
  printer_close();
  unsetenv("CLUBBOOK_PRINTER");
  session_.reset();
}

void ReportTest::append_options(const ReportCase& c) {
  table_select(chess_tables().chess1);
  if (c.from_no.empty()) return;
  append_values({{"OPTION", "1"},
                 {"YOURN", c.yourn},
                 {"FROM_NO", c.from_no},
                 {"TO_NO", c.to_no},
                 {"MOVEMENT", c.movement},
                 {"PAGE", c.page},
                 {"PAUSE", c.pause},
                 {"REPTYPE", c.reptype}});
}

void ReportTest::run_report(const std::string& report) {
  static const std::map<std::string, ReportKind> kinds = {
      {"club_analysis", ReportKind::kClubAnalysis},
      {"club_summary", ReportKind::kClubSummary},
      {"personal_analysis", ReportKind::kPersonalAnalysis},
      {"personal_summary", ReportKind::kPersonalSummary}};
  auto kind = kinds.find(report);
  ASSERT_NE(kind, kinds.end()) << report;
  print_report(kind->second);
}

void ReportTest::keys(int count) {
  for (int i = 0; i < count; ++i) backend_->push_keys({' '});
}

// Waits at offsets 2 and 4 turn "ABCDEF" into "AB{KEY}CD{KEY}EF"; two waits at one offset give two
// marks side by side. Headings are masked last, so one split by a mark is left unmasked.
std::string ReportTest::marked(const std::string& stream, bool printer) const {
  std::string out;
  std::size_t taken = 0;
  for (const auto& wait : backend_->waits) {
    std::size_t at = printer ? wait.printer_offset : wait.stdout_offset;
    out += stream.substr(taken, at - taken);
    out += wait.paper_popup ? "{PAPER}" : "{KEY}";
    taken = at;
  }
  return masked_heading(out + stream.substr(taken));
}

std::string ReportTest::printed() {
  return marked(read_whole_file(print_file()), true);
}

std::string ReportTest::standard_output() {
  return marked(backend_->stdout_bytes, false);
}

}  // namespace cb::test
