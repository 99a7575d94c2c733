// clubbook's heaviest work on a club's files, each piece against the least the machine needs
// for the same result, both measured in the same run (best of N), with the ratio and the peak
// memory of each piece:
//
//   club summary     the report to /dev/null    | read CHESS2.DBF once, parse PLAYER, GRADE and
//                                                 RESULT, tally per player
// (each limit reads the files as a plain program does: with read or pread through a buffer of
// its own, in runs of 4,096 records or 64 KB)
//   ordered walk     CH2 order, 3 fields read   | the same fields in record order
//                    and a plain program's walk | the same, from the mapped table (the cost of
//                                                 the order itself, for comparison)
//   club analysis    the report to a file       | read CHESS2.DBF, write the report's bytes
//                    and again                  | its game lines made by a plain program in
//                                                 the report's order (CH2), for comparison
//   reindex          CH2 and CH3 rebuilt        | read, sort (key, record) pairs, write the
//                                                 blocks to a side file, fdatasync, rename
//   start-up         the seven files opened     | read the seven files whole (as cat does)
//
//   limits_bench [--runs N] [--only PIECE] [--cold] [FOLDER | RECORDS]
//
// --only runs one piece (summary, walk, analysis, reindex or startup), for profiling it.
// --cold drops the club's files from the page cache before the first piece, as after a
// reboot.
// With a folder its club's files are copied into a scratch folder first (reindex writes);
// with a number (default 299700) a club of that many games per table is built there.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/large_club.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/report/report_file_output.h"
#include "clubbook/report/report_frame.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

using cb::bench::kClubFiles;
constexpr std::size_t kChunk = 1 << 16;
constexpr int kBlock = 512;

int runs = 5;
std::string only;  // the one piece to run; empty for all
bool cold = false;

bool wanted(const char* piece) {
  return only.empty() || only == piece;
}

struct Timing {
  double seconds = 1e100;
  double peak_mb = 0;  // the most resident memory of any run, in MB
};

// The resident-set high-water mark, reset before each run so that each piece shows its own.
void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}
double peak_mb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  }
  return 0;
}

Timing run_once(const std::function<void()>& run) {
  reset_peak();
  auto start = Clock::now();
  run();
  return {std::chrono::duration<double>(Clock::now() - start).count(), peak_mb()};
}

void keep_best(Timing* best, const Timing& one) {
  best->seconds = std::min(best->seconds, one.seconds);
  best->peak_mb = std::max(best->peak_mb, one.peak_mb);
}

Timing best_of(const std::function<void()>& run) {
  Timing best;
  for (int i = 0; i < runs; ++i) keep_best(&best, run_once(run));
  return best;
}

// Ours and its limit measured turn about (ours first), each its best of N: the machine is a
// shared one whose speed changes within seconds, and two pieces measured one after the other
// met different machines (ratios from 0.8 to 1.4 for the same code).
std::pair<Timing, Timing> best_of_both(const std::function<void()>& ours,
                                       const std::function<void()>& limit) {
  Timing ours_best, limit_best;
  for (int i = 0; i < runs; ++i) {
    keep_best(&ours_best, run_once(ours));
    keep_best(&limit_best, run_once(limit));
  }
  return {ours_best, limit_best};
}

void write_whole(int fd, const char* bytes, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    ssize_t put = write(fd, bytes + done, std::min(kChunk, count - done));
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// ---- the limits: straight from the bytes, no store ----

// A table read as a plain program would: the header once, then the records in runs of
// kRunRecords through one buffer.
struct RawTable {
  std::string path;
  std::vector<char> head;  // the header: counts and field descriptors
  long count = 0;
  int header = 0;
  int record = 0;
  static constexpr long kRunRecords = 4096;

  int offset_of(const char* name) const {
    int offset = 1;
    for (int at = 32; at + 32 <= header && head[at] != 0x0D; at += 32) {
      if (std::strncmp(head.data() + at, name, 11) == 0) return offset;
      offset += static_cast<unsigned char>(head[at + 16]);
    }
    return -1;
  }
  int width_of(const char* name) const {
    for (int at = 32; at + 32 <= header && head[at] != 0x0D; at += 32) {
      if (std::strncmp(head.data() + at, name, 11) == 0)
        return static_cast<unsigned char>(head[at + 16]);
    }
    return 0;
  }
  // visit(record number from 1, the record's bytes) for every record.
  template <typename Visit>
  void for_each_record(Visit visit) const {
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> run(static_cast<std::size_t>(kRunRecords * record));
    for (long first = 0; first < count; first += kRunRecords) {
      long n = std::min(kRunRecords, count - first);
      auto bytes = static_cast<std::size_t>(n * record);
      if (pread(fd, run.data(), bytes, header + first * record) != static_cast<ssize_t>(bytes)) {
        break;
      }
      for (long i = 0; i < n; ++i) visit(first + i + 1, run.data() + i * record);
    }
    close(fd);
  }
};

RawTable read_table(const char* path) {
  RawTable t;
  t.path = path;
  char fixed[32] = {};
  int fd = open(path, O_RDONLY);
  if (fd < 0 || pread(fd, fixed, sizeof fixed, 0) != static_cast<ssize_t>(sizeof fixed)) {
    if (fd >= 0) close(fd);
    return t;
  }
  std::uint32_t count = 0;
  std::uint16_t header = 0;
  std::uint16_t record = 0;
  std::memcpy(&count, fixed + 4, 4);
  std::memcpy(&header, fixed + 8, 2);
  std::memcpy(&record, fixed + 10, 2);
  t.count = count;
  t.header = header;
  t.record = record;
  t.head.resize(header);
  if (pread(fd, t.head.data(), header, 0) != header) t.count = 0;
  close(fd);
  return t;
}

double parse_number(const char* at, int width) {
  const char* end = at + width;
  while (at < end && *at == ' ') ++at;
  double value = 0;
  std::from_chars(at, end, value);
  return value;
}

struct RawField {
  int offset;
  int width;
};

RawField raw_field(const RawTable& t, const char* name) {
  return {t.offset_of(name), t.width_of(name)};
}

double sink_total = 0;  // keeps the limits' results alive

void minimal_summary() {
  RawTable t = read_table("CHESS2.DBF");
  RawField player = raw_field(t, "PLAYER");
  RawField grade = raw_field(t, "GRADE");
  RawField result = raw_field(t, "RESULT");
  struct Tally {
    long games = 0, won = 0, lost = 0, drawn = 0;
    double total = 0;
  };
  std::vector<Tally> tallies(65536);
  t.for_each_record([&](long, const char* r) {
    if (r[0] == '*') return;
    auto p = static_cast<std::uint16_t>(parse_number(r + player.offset, player.width));
    double g = parse_number(r + grade.offset, grade.width);
    double s = parse_number(r + result.offset, result.width);
    Tally& tally = tallies[p];
    tally.games += 1;
    tally.won += s == 1;
    tally.lost += s == 0;
    tally.drawn += s == 0.5;
    tally.total += g + (s == 1 ? 50 : s == 0 ? -50 : 0);
  });
  for (const Tally& tally : tallies) sink_total += tally.total + static_cast<double>(tally.games);
}

// Reads the table and writes as many bytes as the report, from one 64 KB buffer.
void read_and_write(const std::string& output, std::size_t bytes) {
  RawTable t = read_table("CHESS2.DBF");
  t.for_each_record([](long, const char* r) { sink_total += r[0]; });
  std::vector<char> text(kChunk, 'x');
  int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::size_t done = 0; done < bytes; done += kChunk) {
    write_whole(fd, text.data(), std::min(kChunk, bytes - done));
  }
  close(fd);
}

// The record numbers of a numeric index in key order: its leaves walked from the root.
std::vector<std::uint32_t> index_order(const char* path) {
  std::vector<char> image;
  int fd = open(path, O_RDONLY);
  std::vector<char> buffer(kChunk);
  for (ssize_t got; fd >= 0 && (got = read(fd, buffer.data(), kChunk)) > 0;) {
    image.insert(image.end(), buffer.data(), buffer.data() + got);
  }
  if (fd >= 0) close(fd);
  std::vector<std::uint32_t> order;
  if (image.size() < kBlock) return order;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, image.data() + at, 4);
    return v;
  };
  std::uint16_t group = 0;
  std::memcpy(&group, image.data() + 18, 2);
  std::vector<std::uint32_t> stack = {u32(0)};  // blocks still to visit, next on top
  while (!stack.empty() && group > 0) {
    std::size_t node = std::size_t{stack.back()} * kBlock;
    stack.pop_back();
    if (node + kBlock > image.size()) return {};
    std::uint16_t n = 0;
    std::memcpy(&n, image.data() + node, 2);
    bool leaf = u32(node + 4) == 0;
    if (leaf) {
      for (int i = 0; i < n; ++i) order.push_back(u32(node + 4 + i * group + 4));
      continue;
    }
    for (int i = n; i >= 0; --i) stack.push_back(u32(node + 4 + i * group));
  }
  return order;
}

// The grade format's four columns for a whole number: right-aligned, stars past four places.
void put_grade4(char* to, double value) {
  long v = std::lround(value);
  if (v > 9999 || v < -999) {
    std::memcpy(to, "****", 4);
    return;
  }
  char text[4] = {' ', ' ', ' ', ' '};
  bool negative = v < 0;
  unsigned long u = negative ? static_cast<unsigned long>(-v) : static_cast<unsigned long>(v);
  int at = 3;
  do {
    text[at--] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0 && at >= 0);
  if (negative) text[at] = '-';
  std::memcpy(to, text, 4);
}

// The club analysis' game lines as a plain program makes them from the same files, in the
// same order: the record numbers from CH2.NDX's leaves, the table mapped (both cache lines of
// a record asked for four records ahead: the fastest of 4, 8 and 16 here), each line's fields
// copied to their columns, the date turned round, "xxx" for a result in error, the movement and the
// running total written, the lines written in 64 KB pieces. Each player's headings and totals are
// left out (a few thousand lines of 300,000). As the report's piece runs on a club already open,
// the order and the mapping are made once, before the runs. Not the limit the ratio is taken
// against, which reads in record order: the least the machine needs in the report's own order, to
// show how much of the gap is the order.
struct PlainLines {
  RawTable t = read_table("CHESS2.DBF");
  std::vector<std::uint32_t> order = index_order("CH2.NDX");
  std::size_t length = static_cast<std::size_t>(t.header + t.count * t.record);
  void* mapped = MAP_FAILED;
  PlainLines() {
    int fd = open("CHESS2.DBF", O_RDONLY);
    if (fd >= 0) mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (fd >= 0) close(fd);
  }
  ~PlainLines() {
    if (mapped != MAP_FAILED) munmap(mapped, length);
  }
  PlainLines(const PlainLines&) = delete;
  PlainLines& operator=(const PlainLines&) = delete;
  std::size_t write(const std::string& output, double movement) const;
  // The walk's three fields read in CH2's order (or in record order), as the walk reads them.
  void walk(bool in_index_order) const;
};

void PlainLines::walk(bool in_index_order) const {
  if (mapped == MAP_FAILED) return;
  const char* records = static_cast<const char*>(mapped) + t.header;
  RawField player = raw_field(t, "PLAYER");
  RawField grade = raw_field(t, "GRADE");
  RawField result = raw_field(t, "RESULT");
  constexpr std::size_t kAhead = 4;
  auto record_at = [&](std::size_t i) {
    auto n = in_index_order ? static_cast<long>(order[i]) : static_cast<long>(i + 1);
    return records + (n - 1) * t.record;
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + kAhead < order.size()) {
      __builtin_prefetch(record_at(i + kAhead));
      __builtin_prefetch(record_at(i + kAhead) + t.record - 1);
    }
    if (order[i] < 1 || order[i] > static_cast<std::uint32_t>(t.count)) continue;
    const char* r = record_at(i);
    sink_total += parse_number(r + player.offset, player.width) +
                  parse_number(r + grade.offset, grade.width) +
                  parse_number(r + result.offset, result.width);
  }
}

std::size_t PlainLines::write(const std::string& output, double movement) const {
  if (mapped == MAP_FAILED) return 0;
  const char* records = static_cast<const char*>(mapped) + t.header;
  struct Column {
    RawField field;
    int col;
  };
  // as the printer's game line lays them out
  const Column columns[] = {
      {raw_field(t, "PLAYER"), 1},  {raw_field(t, "GAME_NO"), 12}, {raw_field(t, "EVENT"), 17},
      {raw_field(t, "WHITE"), 30},  {raw_field(t, "BLACK"), 43},   {raw_field(t, "GRADE"), 56},
      {raw_field(t, "RESULT"), 62}, {raw_field(t, "MOVES"), 70},   {raw_field(t, "NAME"), 75},
      {raw_field(t, "NOTES"), 91},  {raw_field(t, "GRADE"), 102}};
  RawField player = raw_field(t, "PLAYER");
  RawField date = raw_field(t, "DATE");
  RawField grade = raw_field(t, "GRADE");
  RawField result = raw_field(t, "RESULT");
  constexpr std::size_t kAhead = 4;
  constexpr int kResultCol = 62, kMovementCol = 107, kTotalCol = 112, kLength = 116;
  char line[2 + kLength];
  std::memset(line, ' ', sizeof line);
  line[0] = '\r';
  line[1] = '\n';
  std::vector<char> out(kChunk);
  std::size_t fill = 0, bytes = 0;
  int out_fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  double total = 0;
  double previous = -1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + kAhead < order.size()) {  // both cache lines the record may touch
      const char* ahead = records + (order[i + kAhead] - 1L) * t.record;
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + t.record - 1);
    }
    if (order[i] < 1 || order[i] > static_cast<std::uint32_t>(t.count)) continue;
    const char* r = records + (order[i] - 1L) * t.record;
    double key = parse_number(r + player.offset, player.width);
    if (key != previous) total = 0;
    previous = key;
    double g = parse_number(r + grade.offset, grade.width);
    double s = parse_number(r + result.offset, result.width);
    double moved = s == 1 ? movement : s == 0 ? -movement : 0;
    total += g + moved;
    char* l = line + 2;
    for (const Column& c : columns) std::memcpy(l + c.col, r + c.field.offset, c.field.width);
    const char* d = r + date.offset;  // CCYYMMDD as DDMMYY
    const char shown[6] = {d[6], d[7], d[4], d[5], d[2], d[3]};
    std::memcpy(l + 5, shown, 6);
    if (s != 1 && s != 0 && s != 0.5) std::memcpy(l + kResultCol, "xxx", 3);  // an input error
    if (s == 1 || s == 0) {
      put_grade4(l + kMovementCol, moved);
    } else {
      std::memcpy(l + kMovementCol, "----", 4);
    }
    put_grade4(l + kTotalCol, total);
    for (std::size_t put = 0; put < sizeof line;) {
      std::size_t n = std::min(sizeof line - put, kChunk - fill);
      std::memcpy(out.data() + fill, line + put, n);
      put += n;
      fill += n;
      if (fill == kChunk) {
        write_whole(out_fd, out.data(), fill);
        bytes += fill;
        fill = 0;
      }
    }
  }
  write_whole(out_fd, out.data(), fill);
  close(out_fd);
  return bytes + fill;
}

// A B+ tree of 8-byte number keys in 512-byte blocks as the index files hold them: leaves of
// (left 0, record, key) entries, then each level of (child, 0, last key) above, root last.
std::vector<char> tree_blocks(const std::vector<std::pair<double, std::uint32_t>>& pairs) {
  constexpr int kEntry = 16;
  constexpr int kPerBlock = (kBlock - 4) / kEntry;
  std::vector<char> file(kBlock, 0);  // the header block
  // every level's blocks, reserved at once: growing the image as it fills would copy it
  file.reserve((pairs.size() / kPerBlock * 33 / 32 + 16) * kBlock);
  struct Entry {
    std::uint32_t child;
    std::uint32_t record;
    double key;
  };
  std::vector<Entry> level;
  level.reserve(pairs.size());
  for (const auto& [key, record] : pairs) level.push_back({0, record, key});
  do {
    std::vector<Entry> above;
    for (std::size_t first = 0; first < level.size(); first += kPerBlock) {
      std::size_t count = std::min<std::size_t>(kPerBlock, level.size() - first);
      std::size_t at = file.size();
      file.resize(at + kBlock, 0);
      auto n = static_cast<std::uint32_t>(count);
      std::memcpy(file.data() + at, &n, 4);
      std::memcpy(file.data() + at + 4, &level[first], count * kEntry);
      above.push_back({static_cast<std::uint32_t>(at / kBlock), 0, level[first + count - 1].key});
    }
    level = std::move(above);
  } while (level.size() > 1);
  return file;
}

void minimal_reindex() {
  RawTable t = read_table("CHESS2.DBF");
  for (const char* name : {"PLAYER", "GAME_NO"}) {
    RawField key = raw_field(t, name);
    std::vector<std::pair<double, std::uint32_t>> pairs;
    pairs.reserve(static_cast<std::size_t>(t.count));
    t.for_each_record([&](long n, const char* r) {
      pairs.emplace_back(parse_number(r + key.offset, key.width), static_cast<std::uint32_t>(n));
    });
    std::sort(pairs.begin(), pairs.end());
    std::vector<char> file = tree_blocks(pairs);
    std::string side = std::string(name) + ".NEW";
    int fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write_whole(fd, file.data(), file.size());
    fdatasync(fd);
    close(fd);
    std::rename(side.c_str(), (std::string(name) + ".LIM").c_str());
  }
}

// As cat reads them: each file from start to end through one 64 KB buffer.
void read_seven_files() {
  std::vector<char> buffer(kChunk);
  for (const char* name : kClubFiles) {
    int fd = open(name, O_RDONLY);
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer.data(), kChunk)) > 0;) {
      sink_total += static_cast<double>(got);
    }
    if (fd >= 0) close(fd);
  }
}

// Puts the files on disk and lets the page cache forget them.
void drop_from_page_cache() {
  for (const char* name : kClubFiles) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

// ---- clubbook's own work, through the service layer the command line uses ----

// A report as `clubbook report KIND > fd` runs it; the byte count it wrote.
std::size_t report_to(cb::ReportKind kind, int fd) {
  cb::ReportOverrides overrides;
  overrides.device = cb::kDevicePrinter;
  overrides.pause = 0;
  cb::FileReportOutput output(fd, cb::kReportWidth, false);
  cb::print_report_into(output, kind, overrides);
  return static_cast<std::size_t>(output.stream_bytes());
}

std::size_t report_to_file(cb::ReportKind kind, const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::size_t bytes = report_to(kind, fd);
  close(fd);
  return bytes;
}

void walk_three_fields(int index) {
  const cb::ChessTables& t = cb::chess_tables();
  cb::table_select(t.chess2);
  cb::index_select(index);
  for (cb::go_top(); !cb::is_eof(); cb::skip(1)) {
    sink_total += static_cast<double>(cb::field_integer(t.club.player)) +
                  cb::field_number(t.club.grade) + cb::field_number(t.club.result);
  }
}

// The movement of the options record (the one whose OPTION is 1), as the report takes it.
double options_movement() {
  const cb::ChessTables& t = cb::chess_tables();
  cb::table_select(t.chess1);
  cb::index_select(-1);
  for (cb::go_top(); !cb::is_eof(); cb::skip(1)) {
    if (cb::field_integer(t.options.option) == 1) return cb::field_number(t.options.movement);
  }
  return 0;
}

void reindex_club_games() {
  const cb::ChessTables& t = cb::chess_tables();
  cb::table_select(t.chess2);
  if (cb::reindex(-1) < 0) std::fprintf(stderr, "reindex failed\n");
}

void open_and_close() {
  cb::club_open();
  cb::close_all();
}

void print_line(const char* work, const Timing& ours, const Timing& limit) {
  std::printf("%-30s %9.1f %9.1f %7.2f x %9.1f %9.1f\n", work, ours.seconds * 1e3,
              limit.seconds * 1e3, ours.seconds / limit.seconds, ours.peak_mb, limit.peak_mb);
}

}  // namespace

int main(int argc, char** argv) {
  std::string source;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--cold") == 0) {
      cold = true;
    } else {
      source = fs::absolute(argv[i]).string();
      if (std::all_of(argv[i], argv[i] + std::strlen(argv[i]), ::isdigit)) source = argv[i];
    }
  }
  std::string dir = (fs::temp_directory_path() / "cb_limits_bench_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  fs::current_path(dir);
  cb::set_error_reporter([](int number, const std::vector<std::string>& texts) {
    std::fprintf(stderr, "error %d %s\n", number, texts.empty() ? "" : texts[0].c_str());
    return 13;
  });
  cb::platform_start(std::make_unique<cb::HeadlessBackend>(false));
  if (!cb::bench::prepare_club(source, dir)) {
    fs::current_path("/");
    fs::remove_all(dir);
    return 1;
  }
  // The files just written would otherwise go to the disk during the first pieces measured
  // (609 MB at 3,000,000 games), slowing them and not their limits.
  sync();

  std::uintmax_t files = 0;
  for (const char* name : kClubFiles) files += fs::file_size(name);
  RawTable games = read_table("CHESS2.DBF");
  std::printf("CHESS2.DBF: %ld records, the seven files %.1f MB (CH2.NDX %.1f MB)\n", games.count,
              static_cast<double>(files) / 1e6,
              static_cast<double>(fs::file_size("CH2.NDX")) / 1e6);

  if (cold) drop_from_page_cache();
  int dev_null = open("/dev/null", O_WRONLY);
  std::printf("%-30s %9s %9s %9s %9s %9s   (best of %d; peak resident MB)\n", "work", "ms",
              "limit ms", "ratio", "peak MB", "limit MB", runs);

  Timing startup, cat;
  if (wanted("startup")) {
    std::tie(startup, cat) = best_of_both(open_and_close, read_seven_files);
  }

  cb::club_open();
  if (wanted("summary")) {
    auto [summary, limit] =
        best_of_both([&] { report_to(cb::ReportKind::kClubSummary, dev_null); }, minimal_summary);
    print_line("club summary", summary, limit);
  }

  const cb::ChessTables& t = cb::chess_tables();
  if (wanted("walk")) {
    auto [ordered, limit] =
        best_of_both([&] { walk_three_fields(t.ch2); }, [] { walk_three_fields(-1); });
    print_line("ordered walk, CH2, 3 fields", ordered, limit);
    PlainLines plain;
    auto [plain_ordered, plain_limit] =
        best_of_both([&] { plain.walk(true); }, [&] { plain.walk(false); });
    print_line("  a plain program, the same", plain_ordered, plain_limit);
  }

  if (wanted("analysis")) {
    std::size_t analysis_bytes = 0;
    auto [analysis, limit] = best_of_both(
        [&] { analysis_bytes = report_to_file(cb::ReportKind::kClubAnalysis, "ANALYSIS.OUT"); },
        [&] { read_and_write("LIMIT.OUT", analysis_bytes); });
    char label[64];
    std::snprintf(label, sizeof label, "club analysis (%.1f MB)",
                  static_cast<double>(analysis_bytes) / 1e6);
    print_line(label, analysis, limit);
    std::size_t plain_bytes = 0;
    double movement = options_movement();
    PlainLines lines;
    Timing plain = best_of([&] { plain_bytes = lines.write("PLAIN.OUT", movement); });
    std::snprintf(label, sizeof label, "  against its lines, plain (%.1f MB)",
                  static_cast<double>(plain_bytes) / 1e6);
    print_line(label, analysis, plain);
  }

  if (wanted("reindex")) {
    auto [reindex, limit] = best_of_both(reindex_club_games, minimal_reindex);
    print_line("reindex, CH2 and CH3", reindex, limit);
  }
  cb::close_all();

  if (wanted("startup")) print_line("start-up, the seven files", startup, cat);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("whole run: peak resident %.1f MB; the seven files %.1f MB\n",
              static_cast<double>(usage.ru_maxrss) / 1024, static_cast<double>(files) / 1e6);

  close(dev_null);
  fs::current_path("/");
  fs::remove_all(dir);
  return sink_total != 0 ? 0 : 1;
}
