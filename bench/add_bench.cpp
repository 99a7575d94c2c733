// The browse screen's Add on a large club: the time of each append_record (the record written
// and every index given its entry) into CHESS2 of a folder's club, as the screens make it.
// Changes the folder: run it on a copy.
//
//   add_bench FOLDER [ADDS]   (default 200 adds)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"

int main(int argc, char** argv) {
  if (argc < 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: add_bench FOLDER [ADDS]\n");
    return 2;
  }
  const int adds = argc > 2 ? std::atoi(argv[2]) : 200;
  cb::club_open();
  const cb::ChessTables& t = cb::chess_tables();
  if (t.chess2 < 0 || t.ch2 < 0 || t.ch3 < 0) return 1;
  cb::table_select(t.chess2);
  std::printf("CHESS2.DBF: %ld records\n", cb::record_count());
  std::vector<double> ms;
  for (int i = 0; i < adds; ++i) {
    cb::go_record(1 + i % 1000);  // a copy of a record of the table, as Add with Copy makes
    auto start = std::chrono::steady_clock::now();
    if (cb::append_record() != 0) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("Add: median %.3f ms, 90th %.3f ms, slowest %.3f ms over %d adds\n",
              ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), adds);
  return cb::close_all() == 0 ? 0 : 1;
}
