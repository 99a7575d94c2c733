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

#include "bench/large_club.h"
#include "clubbook/app/report_window_output.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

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
  if (!cb::bench::build_large_club(records)) {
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
    cb::bench::set_report_device("1");
    double printed = best_of([&] { print_on_printer(r.kind); });
    // Device 2 sends the screen columns to standard output, here collected in memory: the
    // report's own work without the printer's writes.
    cb::bench::set_report_device("2");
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
