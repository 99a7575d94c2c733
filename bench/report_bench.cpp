// The four grading reports printed over club and personal games tables of 300,000 records
// each, every one against the ordered walk of its table in the same run (the walk reads each
// record's key in index order, which every report has to do too), with the ratio.
//
//   report_bench [records]   (default 300000; runs in a scratch directory it removes)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "clubbook/core/chess_files.h"
#include "clubbook/core/chess_tables.h"
#include "clubbook/core/report_print.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

void put(cb::FieldRef field, const std::string& text) {
  int width = cb::field_width(field);
  char* at = cb::field_raw(field);
  std::fill(at, at + width, ' ');
  int length = std::min(static_cast<int>(text.size()), width);
  int start = cb::field_type(field) == 'N' ? width - length : 0;
  std::copy_n(text.begin(), length, at + start);
}

void fill_game(const cb::GameFields& f, std::mt19937& random) {
  static const char* const results[] = {"1.0", "0.5", "0.0", "1.0", "0.0", "2.0"};
  put(f.game_no, std::to_string(random() % 999 + 1));
  put(f.date, "19910523");
  put(f.event, "County match");
  put(f.white, "A White");
  put(f.black, "B Black");
  put(f.grade, std::to_string(60 + random() % 160));
  put(f.result, results[random() % 6]);
  put(f.moves, std::to_string(20 + random() % 60));
  put(f.notes, "notes");
}

bool append_games(long records) {
  const cb::ChessTables& t = cb::chess_tables();
  std::mt19937 random(1991);
  cb::table_select(t.chess2);
  for (long n = 0; n < records; ++n) {
    cb::go_record(0);
    int player = static_cast<int>(random() % 999 + 1);
    put(t.club.player, std::to_string(player));
    put(t.club.name, "Player " + std::to_string(player));
    fill_game(t.club, random);
    if (cb::append_record() != 0) return false;
  }
  cb::table_select(t.chess3);
  for (long n = 0; n < records; ++n) {
    cb::go_record(0);
    fill_game(t.personal, random);
    if (cb::append_record() != 0) return false;
  }
  cb::table_select(t.chess1);
  cb::go_record(0);
  put(t.options.option, "1");
  put(t.options.yourn, "Bench Mark");
  put(t.options.from_no, "1");
  put(t.options.to_no, "999");
  put(t.options.movement, "50");
  put(t.options.page, "54");
  put(t.options.pause, "0");
  put(t.options.reptype, "1");
  return cb::append_record() == 0;
}

// Appending with the indexes closed and rebuilding them afterwards is the quick way in.
bool build_tables(long records) {
  if (cb::create_chess_files(".", {1991, 5, 23}) != 0) return false;
  cb::store_init(3, 4, 50, 1000, 200000);
  cb::ChessTables& t = cb::chess_tables();
  t.chess1 = cb::table_open("CHESS1");
  t.options = {cb::field_ref("OPTION"), cb::field_ref("FROM_NO"), cb::field_ref("TO_NO"),
               cb::field_ref("PAGE"),   cb::field_ref("PAUSE"),   cb::field_ref("REPTYPE"),
               cb::field_ref("YOURN"),  cb::field_ref("MOVEMENT")};
  t.chess2 = cb::table_open("CHESS2");
  t.club.player = cb::field_ref("PLAYER");
  t.club.name = cb::field_ref("NAME");
  auto take_game_fields = [](cb::GameFields& f) {
    f = {cb::field_ref("GAME_NO"), cb::field_ref("DATE"),  cb::field_ref("EVENT"),
         cb::field_ref("WHITE"),   cb::field_ref("BLACK"), cb::field_ref("GRADE"),
         cb::field_ref("RESULT"),  cb::field_ref("MOVES"), cb::field_ref("NOTES")};
  };
  take_game_fields(t.club);
  t.chess3 = cb::table_open("CHESS3");
  take_game_fields(t.personal);
  bool appended = append_games(records);
  cb::close_all();
  if (!appended) return false;
  cb::store_init(3, 4, 50, 1000, 200000);
  cb::chess_tables_open();
  for (int table : {t.chess1, t.chess2, t.chess3}) {
    cb::table_select(table);
    if (cb::reindex(-1) < 0) return false;
  }
  return true;
}

double best_of(const std::function<void()>& run) {
  double best = 1e100;
  for (int i = 0; i < kRuns; ++i) {
    auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

long walked_keys = 0;

void ordered_walk(int table, int index, cb::FieldRef key) {
  cb::table_select(table);
  cb::index_select(index);
  for (cb::go_top(); !cb::is_eof(); cb::skip(1)) walked_keys += cb::field_integer(key);
}

// Sets the report device in the options record.
void set_device(const char* device) {
  const cb::ChessTables& t = cb::chess_tables();
  cb::table_select(t.chess1);
  cb::index_select(t.ch1);
  cb::seek_number(1);
  put(t.options.reptype, device);
  cb::write_record(cb::record_number());
}

void print_on_printer(cb::ReportKind kind) {
  cb::print_report(kind);
  cb::printer_close();
  std::filesystem::remove("REPORT.PRN");
}

}  // namespace

int main(int argc, char** argv) {
  long records = argc > 1 ? std::atol(argv[1]) : 300000;
  std::string dir = (std::filesystem::temp_directory_path() / "cb_report_bench_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::filesystem::current_path(dir);
  setenv("CLUBBOOK_PRINTER", (dir + "/REPORT.PRN").c_str(), 1);
  cb::set_error_reporter([](int number, const std::vector<std::string>& texts) {
    std::fprintf(stderr, "error %d %s\n", number, texts.empty() ? "" : texts[0].c_str());
    return 13;
  });
  cb::platform_start(std::make_unique<cb::HeadlessBackend>(false));
  cb::windows_init(5, 0, 0);

  std::printf("The printer is the file REPORT.PRN in a scratch directory.\n");
  std::printf("building CHESS2 and CHESS3 with %ld records each...\n", records);
  if (!build_tables(records)) {
    std::fprintf(stderr, "could not build the tables in %s\n", dir.c_str());
    return 1;
  }
  const cb::ChessTables& t = cb::chess_tables();
  double club_walk = best_of([&] { ordered_walk(t.chess2, t.ch2, t.club.player); });
  double personal_walk = best_of([&] { ordered_walk(t.chess3, t.ch4, t.personal.game_no); });

  struct Report {
    const char* name;
    cb::ReportKind kind;
    double walk;
  };
  const Report reports[] = {
      {"club games analysis", cb::ReportKind::kClubAnalysis, club_walk},
      {"club games summary", cb::ReportKind::kClubSummary, club_walk},
      {"personal games analysis", cb::ReportKind::kPersonalAnalysis, personal_walk},
      {"personal games summary", cb::ReportKind::kPersonalSummary, personal_walk}};
  std::printf("%-26s %10s %10s %7s %12s %7s   (best of %d)\n", "report", "printer s", "walk s",
              "ratio", "in memory s", "ratio", kRuns);
  for (const Report& r : reports) {
    set_device("1");
    double printed = best_of([&] { print_on_printer(r.kind); });
    // Device 2 sends the screen columns to standard output, here collected in memory: the
    // report's own work without the printer's writes.
    set_device("2");
    double in_memory = best_of([&] {
      cb::print_report(r.kind);
      static_cast<cb::HeadlessBackend*>(cb::platform_backend())->stdout_bytes.clear();
    });
    std::printf("%-26s %10.3f %10.3f %7.2f %12.3f %7.2f\n", r.name, printed, r.walk,
                printed / r.walk, in_memory, in_memory / r.walk);
  }
  cb::close_all();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return walked_keys > 0 ? 0 : 1;
}
