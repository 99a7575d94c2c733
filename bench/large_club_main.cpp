// Writes a large club into a folder, for timing the command line on it (command_line_bench.sh).
//
//   large_club DIR [records]   (default 300000 games in CHESS2 and in CHESS3)
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/large_club.h"
#include "clubbook/store/store.h"

int main(int argc, char** argv) {
  // An option is not a folder name: `large_club --help` once made a club in "./--help".
  if (argc < 2 || argv[1][0] == '-' || argc > 3) {
    std::fprintf(stderr, "usage: large_club DIR [records]\n");
    return 2;
  }
  long records = argc > 2 ? std::atol(argv[2]) : 300000;
  std::filesystem::create_directories(argv[1]);
  std::filesystem::current_path(argv[1]);
  if (!cb::bench::build_large_club(records)) {
    std::fprintf(stderr, "large_club: the tables could not be built in %s\n", argv[1]);
    return 1;
  }
  cb::bench::set_report_device("0");  // the command line prints as the printer whatever it holds
  return cb::close_all() == 0 ? 0 : 1;
}
