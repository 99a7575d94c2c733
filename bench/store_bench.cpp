// The table store over a club games table of a million records: how long a reindex, an
// ordered walk and a seek take, each against the time it takes just to read the table and
// sort its PLAYER keys in memory (the limit no index build can beat by much).
//
//   store_bench [directory] [records]   (default: a scratch directory, 1000000 records)
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Right-aligns the text in width bytes, with blanks on the left and no terminating zero: "42" in
// width 3 becomes " 42". The text must not be longer than width, because the copy starts at at +
// width - length, which would then lie before the field.
void put_number(char* at, int width, const char* text) {
  int length = static_cast<int>(std::strlen(text));
  std::fill(at, at + width, ' ');
  std::copy(text, text + length, at + width - length);
}

// Fills CHESS2 with random games through append_record: players and game numbers 1 to 999.
bool build_games(const std::string& dir, long records) {
  // PLAYER has to stay first and 3 wide: read_and_sort_limit picks the key out of the raw file by
  // that position instead of through the store.
  std::vector<cb::NewField> fields = {
      {"PLAYER", 'N', 3, 0}, {"NAME", 'C', 15, 0},  {"GAME_NO", 'N', 3, 0}, {"DATE", 'D', 8, 0},
      {"EVENT", 'C', 12, 0}, {"WHITE", 'C', 12, 0}, {"BLACK", 'C', 12, 0},  {"GRADE", 'N', 4, 0},
      {"RESULT", 'N', 3, 1}, {"MOVES", 'N', 2, 0},  {"NOTES", 'C', 10, 0}};
  if (cb::create_table(dir + "/CHESS2.DBF", fields, 2026, 12, 23) != 0 ||
      cb::create_index(dir + "/CH2.NDX", "PLAYER", true, 8, false) != 0 ||
      cb::create_index(dir + "/CH3.NDX", "GAME_NO", true, 8, false) != 0 ||
      cb::table_open(dir + "/CHESS2") < 0) {
    return false;
  }
  // The fixed seed and plain remainders of mt19937 give the same games on each run, so the timings
  // of two runs compare the same data.
  std::mt19937 random(1991);
  const char* results[] = {"1.0", "0.5", "0.0"};
  cb::FieldRef player = cb::field_ref("PLAYER"), game = cb::field_ref("GAME_NO");
  cb::FieldRef grade = cb::field_ref("GRADE"), result = cb::field_ref("RESULT");
  cb::FieldRef name = cb::field_ref("NAME"), date = cb::field_ref("DATE");
  for (long n = 0; n < records; ++n) {
    cb::go_record(0);
    std::string number = std::to_string(random() % 999 + 1);
    put_number(cb::field_raw(player), 3, number.c_str());
    std::copy(number.begin(), number.end(), cb::field_raw(name));
    put_number(cb::field_raw(game), 3, std::to_string(random() % 999 + 1).c_str());
    put_number(cb::field_raw(grade), 4, std::to_string(80 + random() % 170).c_str());
    put_number(cb::field_raw(result), 3, results[random() % 3]);
    std::copy_n("19910523", 8, cb::field_raw(date));
    if (cb::append_record() != 0) return false;
  }
  return true;
}

// The limit: read the whole table file and sort the PLAYER keys with their record numbers.
double read_and_sort_limit(const std::string& path) {
  auto start = Clock::now();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return -1;
  unsigned char header[32];
  if (std::fread(header, 1, sizeof header, in) != sizeof header) return -1;
  // Both lengths are 16-bit values with the low byte first: bytes 0x81 and 0x01 give 129 + 256 =
  // 385.
  long header_length = header[8] | (header[9] << 8);
  long record_length = header[10] | (header[11] << 8);
  // The count comes from the file size, not from the header. The division drops a tail shorter
  // than a record, such as an end-of-file byte: with a 385-byte header and 85-byte records, 556
  // bytes give 171 / 85 = 2.
  long count =
      static_cast<long>((std::filesystem::file_size(path) - header_length) / record_length);
  std::fseek(in, header_length, SEEK_SET);
  std::vector<std::pair<double, std::uint32_t>> keys;
  keys.reserve(static_cast<std::size_t>(count));
  std::vector<char> chunk(4096 * record_length);
  for (long n = 0; n < count;) {
    long take = std::min<long>(4096, count - n);
    if (std::fread(chunk.data(), record_length, take, in) != static_cast<std::size_t>(take)) break;
    for (long i = 0; i < take; ++i, ++n) {
      // The + 1 steps over the deletion flag that opens a record, to the 3 characters of PLAYER.
      // Record numbers count from 1 and are compared second, so equal keys, plentiful with 999
      // players at most, end up in record order.
      keys.emplace_back(cb::text_to_double(chunk.data() + i * record_length + 1, 3),
                        static_cast<std::uint32_t>(n + 1));
    }
  }
  std::fclose(in);
  std::sort(keys.begin(), keys.end());
  double elapsed = seconds_since(start);
  if (static_cast<long>(keys.size()) != count) std::printf("short read\n");
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  long records = argc > 2 ? std::atol(argv[2]) : 1000000;
  std::string dir = argc > 1 ? argv[1] : "";
  // Remembered because dir is filled in below: a scratch directory is removed at the end, while
  // one named on the command line keeps its tables.
  bool scratch = dir.empty();
  if (scratch) {
    std::string pattern = (std::filesystem::temp_directory_path() / "store_bench_XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  int failures = 0;
  cb::set_error_reporter([&](int number, const std::vector<std::string>& texts) {
    std::fprintf(stderr, "error %d %s\n", number, texts.empty() ? "" : texts[0].c_str());
    ++failures;
    return 0;
  });
  cb::store_init();

  auto start = Clock::now();
  if (!build_games(dir, records)) return 1;
  double build = seconds_since(start);
  double limit = read_and_sort_limit(dir + "/CHESS2.DBF");

  // The games were added while the indexes were closed: both are found behind the table.
  int ch2 = cb::index_open(dir + "/CH2");
  int ch3 = cb::index_open(dir + "/CH3");
  // The errors reported so far, such as those for indexes that lag behind the table, are put aside
  // for the last printed line. Counting restarts at 0, so they do not affect the exit status.
  const int behind = failures;
  failures = 0;
  start = Clock::now();
  cb::reindex(ch2);
  double reindex_ch2 = seconds_since(start);
  start = Clock::now();
  cb::reindex(ch3);
  double reindex_ch3 = seconds_since(start);

  cb::index_select(ch2);
  cb::FieldRef player = cb::field_ref("PLAYER"), grade = cb::field_ref("GRADE");
  cb::FieldRef result = cb::field_ref("RESULT");
  start = Clock::now();
  long walked = 0, previous = 0, out_of_order = 0;
  double tally = 0;
  for (int r = cb::go_top(); r == 0; r = cb::skip(1)) {
    long number = cb::field_integer(player);
    // Adds 1 when a key is smaller than the one before it. Equal keys are in order, so 5, 5, 7, 6
    // counts once.
    out_of_order += number < previous;
    previous = number;
    // The sum makes the walk read two more fields of each record, and printing it at the end keeps
    // that work from being dropped as unused.
    tally += cb::field_number(grade) + cb::field_number(result);
    ++walked;
  }
  double walk = seconds_since(start);

  const int seeks = 100000;
  std::mt19937 random(23);
  long found = 0;
  start = Clock::now();
  // The keys come from the same range as the players, 1 to 999. A small table may lack some of
  // them, so found can stay below seeks without failing the run.
  for (int i = 0; i < seeks; ++i) found += cb::seek_number(random() % 999 + 1) == 0;
  double seek = seconds_since(start) / seeks;

  // Opening an index walks its whole tree once to find damage before it is used.
  cb::close_all();
  // Opened before the clock starts, so that the time covers just the two index openings.
  cb::table_open(dir + "/CHESS2");
  start = Clock::now();
  cb::index_open(dir + "/CH2");
  cb::index_open(dir + "/CH3");
  double open_indexes = seconds_since(start);

  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("records %ld (built in %.2f s), walked %ld, out of order %ld, seeks found %ld/%d\n",
              records, build, walked, out_of_order, found, seeks);
  std::printf("limit: read and sort PLAYER keys  %8.3f s\n", limit);
  std::printf("reindex CH2 (PLAYER)              %8.3f s  %5.2f x limit\n", reindex_ch2,
              reindex_ch2 / limit);
  std::printf("reindex CH3 (GAME_NO)             %8.3f s  %5.2f x limit\n", reindex_ch3,
              reindex_ch3 / limit);
  std::printf("ordered walk, PLAYER GRADE RESULT %8.3f s  %5.2f x limit\n", walk, walk / limit);
  std::printf("seek_number                       %8.2f us %8.1e x limit\n", seek * 1e6,
              seek / limit);
  std::printf("open CH2 and CH3 (tree checks)     %8.3f s  %5.2f x limit\n", open_indexes,
              open_indexes / limit);
  // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, so the key vector of
  // read_and_sort_limit counts too.
  std::printf("peak memory                       %8.1f MB\n", usage.ru_maxrss / 1024.0);
  std::printf("(tally %.0f, errors %d, indexes found behind the table before the reindex %d)\n",
              tally, failures, behind);
  cb::store_reset();
  if (scratch) std::filesystem::remove_all(dir);
  return failures == 0 && out_of_order == 0 && walked == records ? 0 : 1;
}
