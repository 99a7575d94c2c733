// The data commands as whole processes, each against a plain program that gives the same bytes
// (or does the same work), the two run turn about in the same run (best of N), with the ratio
// and each one's peak memory:
//
//   export club --format json   | read CHESS2.DBF in runs, write the same JSON in 64 KB pieces
//   export club (CSV)           | read CHESS2.DBF in runs, write the same CSV in 64 KB pieces
//   check                       | walk the four indexes' leaves checking the order, each key
//                                 against its field read from the mapped table, each record
//                                 once
//   import personal PGN         | scan the tags, the main-line plies and the names of the same
//     (--dry-run, 100,000 games)  file, take the last GAME_NO of CHESS3, print the same line
//   chart --player 1            | descend CH2.NDX to the player, read their records, draw the
//                                 same SVG (with the same SVG writer)
//
// The import of club games has room for its lines here (they write: each run's files are put
// in place first, untimed, by the line's prepare).
//
//   data_limits_bench [--runs N] [--clubbook PATH] [--only LINE] [--keep] [FOLDER | RECORDS]
//
// --clubbook times another build of the program (default: the one beside this bench); --only
// runs one line (json, csv, check, pgn or chart). With a folder its club's files are copied
// into a scratch folder first; with a number (default 299700) a club of that many games per
// table is built there; --keep leaves the scratch folder. Each line first runs both once into files
// and says whether their output is the same, byte for byte.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/large_club.h"
#include "clubbook/cli/chart_svg.h"
#include "clubbook/club/game_score.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/expr/convert.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 1 << 16;
constexpr int kBlock = 512;
constexpr long kPgnGames = 100000;
constexpr const char* kPgnFile = "GAMES.PGN";
constexpr const char* kPgnPlayer = "merriman";
constexpr int kChartPlayer = 1;

// ---- the plain programs: straight from the bytes, no store ----

// Output gathered in a buffer and written in 64 KB pieces.
class Output {
 public:
  Output() { buffer_.reserve(kChunk * 2); }
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  void put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kChunk) flush();
  }
  void put(char c) { buffer_ += c; }
  void flush() {
    for (std::size_t done = 0; done < buffer_.size();) {
      ssize_t n = write(1, buffer_.data() + done, buffer_.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  std::string buffer_;
};

struct RawField {
  std::string name;
  char type = 0;
  int offset = 0;
  int width = 0;
  int decimals = 0;
};

// A table as a plain program reads it: the header, then the records in runs of 4,096.
struct RawTable {
  std::string path;
  std::vector<RawField> fields;
  long count = 0;
  int header = 0;
  int record = 0;
  static constexpr long kRunRecords = 4096;

  explicit RawTable(const char* file) : path(file) {
    int fd = open(file, O_RDONLY);
    unsigned char fixed[32] = {};
    if (fd < 0 || pread(fd, fixed, sizeof fixed, 0) != static_cast<ssize_t>(sizeof fixed)) {
      if (fd >= 0) close(fd);
      return;
    }
    count = fixed[4] | (fixed[5] << 8) | (fixed[6] << 16) | (long{fixed[7]} << 24);
    header = fixed[8] | (fixed[9] << 8);
    record = fixed[10] | (fixed[11] << 8);
    std::vector<unsigned char> head(static_cast<std::size_t>(header));
    if (pread(fd, head.data(), head.size(), 0) != header) count = 0;
    close(fd);
    int offset = 1;
    for (int at = 32; at + 32 <= header && head[at] != 0x0D; at += 32) {
      RawField f;
      f.name.assign(reinterpret_cast<const char*>(&head[at]),
                    strnlen(reinterpret_cast<const char*>(&head[at]), 11));
      f.type = static_cast<char>(head[at + 11]);
      f.offset = offset;
      f.width = head[at + 16];
      f.decimals = head[at + 17];
      offset += f.width;
      fields.push_back(f);
    }
  }
  const RawField* field(std::string_view name) const {
    for (const RawField& f : fields) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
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
  // The whole table's records mapped, for reading them in another order (unmapped at exit).
  const char* records() const {
    int fd = open(path.c_str(), O_RDONLY);
    auto length = static_cast<std::size_t>(header + count * record);
    void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<const char*>(mapped) + header;
  }
};

double parse_number(const char* at, int width) {
  const char* end = at + width;
  while (at < end && *at == ' ') ++at;
  double value = 0;
  std::from_chars(at, end, value);
  return value;
}

bool has_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The UTF-8 of every code page 437 byte.
struct Utf8Table {
  std::string of[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b)
      cb::append_utf8(of[b], cb::cp437_to_unicode(static_cast<std::uint8_t>(b)));
  }
};

// A field's exported text appended to out: text without trailing blanks in UTF-8, a number
// without blanks, a date as YYYY-MM-DD, nothing for a blank number or date.
void put_value(const Utf8Table& utf8, const RawField& f, const char* r, std::string* out) {
  std::string_view stored(r + f.offset, static_cast<std::size_t>(f.width));
  if (f.type == 'N' || f.type == 'F') {
    if (!has_digit(stored)) return;
    for (char c : stored) {
      if (c != ' ') *out += c;
    }
  } else if (f.type == 'D') {
    if (stored.find_first_not_of(' ') == std::string_view::npos) return;
    out->append(stored.substr(0, 4)).append(1, '-').append(stored.substr(4, 2)).append(1, '-');
    out->append(stored.substr(6, 2));
  } else {
    std::size_t end = stored.find_last_not_of(' ');
    for (std::size_t i = 0; end != std::string_view::npos && i <= end; ++i) {
      auto byte = static_cast<unsigned char>(stored[i]);
      if (byte >= 0x20 && byte < 0x7F) {
        *out += stored[i];
      } else {
        *out += utf8.of[byte];
      }
    }
  }
}

void plain_csv() {
  RawTable t("CHESS2.DBF");
  Utf8Table utf8;
  Output out;
  for (const RawField& f : t.fields) out.put(f.name + ",");
  out.put("deleted\n");
  std::string line, cell;
  t.for_each_record([&](long, const char* r) {
    line.clear();
    for (const RawField& f : t.fields) {
      cell.clear();
      put_value(utf8, f, r, &cell);
      auto plain = [](char c) { return c != ',' && c != '"' && c != '\r' && c != '\n'; };
      if (std::all_of(cell.begin(), cell.end(), plain)) {
        line += cell;
      } else {
        line += '"';
        for (char c : cell) line.append(c == '"' ? 2 : 1, c);
        line += '"';
      }
      line += ',';
    }
    line += r[0] == '*' ? "1\n" : "\n";
    out.put(line);
  });
}

void put_json_string(std::string_view text, std::string* out) {
  *out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') *out += '\\';
    *out += c;
  }
  *out += '"';
}

void plain_json() {
  RawTable t("CHESS2.DBF");
  Utf8Table utf8;
  Output out;
  out.put("{\n  \"table\": \"CHESS2.DBF\",\n  \"fields\": [");
  std::string text;
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    const RawField& f = t.fields[i];
    text = i == 0 ? "\n" : ",\n";
    text += "    {\n      \"name\": ";
    put_json_string(f.name, &text);
    text += ",\n      \"type\": \"" + std::string(1, f.type) +
            "\",\n      \"length\": " + std::to_string(f.width) +
            ",\n      \"decimals\": " + std::to_string(f.decimals) + "\n    }";
    out.put(text);
  }
  out.put(t.fields.empty() ? "],\n  \"records\": [" : "\n  ],\n  \"records\": [");
  std::string record, cell;
  std::vector<std::string> keys;
  for (const RawField& f : t.fields) keys.push_back("\n      \"" + f.name + "\": ");
  bool first = true;
  t.for_each_record([&](long, const char* r) {
    record = first ? "\n    {" : ",\n    {";
    first = false;
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      const RawField& f = t.fields[i];
      record += keys[i];
      cell.clear();
      put_value(utf8, f, r, &cell);
      bool number = f.type == 'N' || f.type == 'F';
      if ((number || f.type == 'D') && cell.empty()) {
        record += "null";
      } else if (number) {
        record += cell;
      } else {
        put_json_string(cell, &record);
      }
      record += ',';
    }
    record +=
        r[0] == '*' ? "\n      \"deleted\": true\n    }" : "\n      \"deleted\": false\n    }";
    out.put(record);
  });
  out.put(first ? "]\n}\n" : "\n  ]\n}\n");
}

// An index file mapped whole, its leaves walked in key order (unmapped at exit).
struct RawIndex {
  const unsigned char* image = nullptr;
  std::size_t size = 0;
  std::uint32_t root = 0;
  int key_length = 0;
  int group = 0;
  bool numeric = false;
  std::string expression;

  explicit RawIndex(const char* path) {
    int fd = open(path, O_RDONLY);
    off_t length = fd >= 0 ? lseek(fd, 0, SEEK_END) : 0;
    void* mapped = length >= kBlock ? mmap(nullptr, static_cast<std::size_t>(length), PROT_READ,
                                           MAP_SHARED | MAP_POPULATE, fd, 0)
                                    : MAP_FAILED;
    if (fd >= 0) close(fd);
    if (mapped == MAP_FAILED) return;
    image = static_cast<const unsigned char*>(mapped);
    size = static_cast<std::size_t>(length);
    root = u32(0);
    key_length = image[12] | (image[13] << 8);
    group = image[18] | (image[19] << 8);
    numeric = image[16] == 1;
    expression.assign(reinterpret_cast<const char*>(&image[24]));
  }
  std::uint32_t u32(std::size_t at) const {
    std::uint32_t v = 0;
    std::memcpy(&v, &image[at], 4);
    return v;
  }
  std::size_t blocks() const { return size / kBlock; }
  // visit(record, key bytes) for every leaf entry in order; false on a block that cannot be.
  template <typename Visit>
  bool for_each_entry(Visit visit) const {
    std::vector<bool> seen(blocks(), false);
    std::vector<std::uint32_t> stack = {root};
    while (!stack.empty()) {
      std::uint32_t number = stack.back();
      stack.pop_back();
      if (number == 0 || number >= blocks() || seen[number]) return false;
      seen[number] = true;
      std::size_t node = std::size_t{number} * kBlock;
      int n = image[node] | (image[node + 1] << 8);
      if (u32(node + 4) != 0) {  // a branch: its children, the leftmost on top
        for (int i = n; i >= 0; --i) stack.push_back(u32(node + 4 + i * group));
        continue;
      }
      for (int i = 0; i < n; ++i) {
        std::size_t entry = node + 4 + static_cast<std::size_t>(i * group);
        visit(u32(entry + 4), &image[entry + 8]);
      }
    }
    return true;
  }
};

std::string trimmed_upper(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Every entry in (key, record) order, its key the field's number, every record once.
std::vector<std::string> plain_check_index(const char* index_file, const char* table_file) {
  RawIndex index(index_file);
  RawTable t(table_file);
  const RawField* field = t.field(trimmed_upper(index.expression));
  std::vector<std::string> problems;
  if (field == nullptr || !index.numeric) return {"key is not one numeric field"};
  const char* records = t.records();
  if (records == nullptr) return {"the table cannot be mapped"};
  std::vector<unsigned char> seen(static_cast<std::size_t>(t.count) + 1, 0);
  double previous_key = 0;
  std::uint32_t previous_record = 0;
  auto count = static_cast<std::uint32_t>(t.count);
  bool sound = index.for_each_entry([&](std::uint32_t record, const unsigned char* bytes) {
    double key;
    std::memcpy(&key, bytes, sizeof key);
    if (previous_record != 0 &&
        (previous_key > key || (previous_key == key && previous_record >= record))) {
      problems.push_back("record " + std::to_string(record) + ": out of order");
    }
    previous_key = key;
    previous_record = record;
    if (record < 1 || record > count) {
      problems.push_back("record " + std::to_string(record) + ": no such record");
      return;
    }
    if (++seen[record] > 1)
      problems.push_back("record " + std::to_string(record) + ": indexed twice");
    const char* r = records + std::size_t{record - 1} * static_cast<std::size_t>(t.record);
    if (parse_number(r + field->offset, field->width) != key) {
      problems.push_back("record " + std::to_string(record) + ": key differs from its expression");
    }
  });
  if (!sound) problems.push_back("damaged tree");
  for (std::uint32_t record = 1; record <= count; ++record) {
    if (seen[record] == 0) problems.push_back("record " + std::to_string(record) + ": not indexed");
  }
  return problems;
}

int plain_check() {
  const std::pair<const char*, const char*> pairs[] = {{"CH1.NDX", "CHESS1.DBF"},
                                                       {"CH2.NDX", "CHESS2.DBF"},
                                                       {"CH3.NDX", "CHESS2.DBF"},
                                                       {"CH4.NDX", "CHESS3.DBF"}};
  int found = 0;
  for (const auto& [index, table] : pairs) {
    for (const std::string& problem : plain_check_index(index, table)) {
      std::fprintf(stderr, "%s: %s\n", index, problem.c_str());
      ++found;
    }
  }
  return found == 0 ? 0 : 1;
}

// The games of a PGN file, scanned once: each game's White, Black and Result tags as views,
// its main-line plies counted, the games that go in for the player counted and numbered on
// from the last GAME_NO of CHESS3. As the import, each game whose number is too wide for
// GAME_NO is named by its line, and refuses the file.
int plain_pgn() {
  int fd = open(kPgnFile, O_RDONLY);
  std::string text;
  std::vector<char> buffer(kChunk);
  for (ssize_t got; fd >= 0 && (got = read(fd, buffer.data(), kChunk)) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  if (fd >= 0) close(fd);
  RawTable personal("CHESS3.DBF");
  const RawField* game_no = personal.field("GAME_NO");
  double last = 0;
  personal.for_each_record([&](long, const char* r) {
    last = std::max(last, parse_number(r + game_no->offset, game_no->width));
  });
  double widest = std::pow(10.0, game_no->width) - 1;
  auto lower_holds = [](std::string_view value, std::string_view name) {
    std::string lowered(value);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered.find(name) != std::string::npos;
  };
  long taken = 0, plies = 0, line = 1, game_line = 0;
  std::vector<std::pair<long, double>> refused;  // the game's line and its number
  std::string_view white, black, result;
  int depth = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  const char* counted = p;  // the newlines before it are in line
  auto end_game = [&] {
    bool w = lower_holds(white, kPgnPlayer), b = lower_holds(black, kPgnPlayer);
    if (w != b && (result == "1-0" || result == "0-1" || result == "1/2-1/2")) {
      if (++taken + last > widest) refused.push_back({game_line, taken + last});
    }
    white = black = result = {};
    plies = 0;
    game_line = 0;
  };
  while (p < end) {
    char c = *p;
    if (c == '[') {
      if (game_line == 0) {
        line += std::count(counted, p, '\n');
        counted = p;
        game_line = line;
      }
      const char* name = ++p;
      while (p < end && *p != ' ') ++p;
      std::string_view tag(name, static_cast<std::size_t>(p - name));
      while (p < end && *p != '"') ++p;
      const char* value = ++p;
      while (p < end && *p != '"') ++p;
      std::string_view v(value, static_cast<std::size_t>(p - value));
      if (tag == "White") white = v;
      if (tag == "Black") black = v;
      if (tag == "Result") result = v;
      while (p < end && *p != ']') ++p;
      ++p;
    } else if (c == '{') {
      while (p < end && *p != '}') ++p;
      ++p;
    } else if (c == '(') {
      ++depth, ++p;
    } else if (c == ')') {
      --depth, ++p;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '*') {
      const char* token = p;
      while (p < end && !std::isspace(static_cast<unsigned char>(*p)) && *p != '.' && *p != ')' &&
             *p != '(' && *p != '{') {
        ++p;
      }
      std::string_view word(token, static_cast<std::size_t>(p - token));
      if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
        if (depth == 0) end_game();
      } else if (depth == 0 && !std::isdigit(static_cast<unsigned char>(c))) {
        ++plies;
      }
    } else {
      ++p;
    }
  }
  for (const auto& [at, number] : refused) {
    std::fprintf(stderr, "%s:%ld: GAME_NO: %.0f does not fit in %d characters\n", kPgnFile, at,
                 number, game_no->width);
  }
  if (!refused.empty()) return 1;
  std::printf("CHESS3.DBF: %ld records checked, nothing added (--dry-run)\n", taken);
  return 0;
}

// The player's games: CH2.NDX descended to their first entry, their records read one by one.
void plain_chart() {
  RawTable options("CHESS1.DBF");
  double movement = 0;
  const RawField* option = options.field("OPTION");
  const RawField* moved = options.field("MOVEMENT");
  options.for_each_record([&](long, const char* r) {
    if (parse_number(r + option->offset, option->width) == 1) {
      movement = parse_number(r + moved->offset, moved->width);
    }
  });
  RawTable t("CHESS2.DBF");
  int fd_index = open("CH2.NDX", O_RDONLY);
  auto read_block = [&](std::uint32_t number, unsigned char* to) {
    return pread(fd_index, to, kBlock, off_t{number} * kBlock) == kBlock;
  };
  unsigned char head[kBlock];
  read_block(0, head);
  std::uint32_t root;
  std::memcpy(&root, head, 4);
  const int group = head[18] | (head[19] << 8);
  const double wanted = kChartPlayer;
  std::vector<std::uint32_t> records;
  // Every child whose largest key is not below the player, until one is above it.
  std::vector<std::pair<std::vector<unsigned char>, int>> path;
  path.emplace_back(std::vector<unsigned char>(kBlock), 0);
  read_block(root, path.back().first.data());
  bool done = false;
  while (!path.empty() && !done) {
    auto& [b, at] = path.back();
    int n = b[0] | (b[1] << 8);
    std::uint32_t left;
    std::memcpy(&left, &b[4], 4);
    if (left == 0) {  // a leaf
      for (; at < n; ++at) {
        double key;
        std::uint32_t record;
        std::memcpy(&record, &b[4 + at * group + 4], 4);
        std::memcpy(&key, &b[4 + at * group + 8], 8);
        if (key > wanted) {
          done = true;
          break;
        }
        if (key == wanted) records.push_back(record);
      }
      path.pop_back();
      continue;
    }
    if (at > n) {
      path.pop_back();
      continue;
    }
    int i = at++;
    double high;
    std::memcpy(&high, &b[4 + i * group + 8], 8);
    if (i < n && high < wanted) continue;
    std::uint32_t child;
    std::memcpy(&child, &b[4 + i * group], 4);
    path.emplace_back(std::vector<unsigned char>(kBlock), 0);
    read_block(child, path.back().first.data());
  }
  close(fd_index);
  int fd = open("CHESS2.DBF", O_RDONLY);
  const RawField* name = t.field("NAME");
  const RawField* date = t.field("DATE");
  const RawField* grade = t.field("GRADE");
  const RawField* result = t.field("RESULT");
  cb::GradeChart chart;
  chart.player = kChartPlayer;
  struct Game {
    double date, grade, result;
  };
  std::vector<Game> games;
  std::vector<char> r(static_cast<std::size_t>(t.record));
  for (std::uint32_t record : records) {
    pread(fd, r.data(), r.size(), t.header + off_t{record - 1} * t.record);
    if (chart.name.empty()) {
      std::string n(r.data() + name->offset, static_cast<std::size_t>(name->width));
      chart.name = n.substr(0, n.find_last_not_of(' ') + 1);
    }
    std::string stored(r.data() + date->offset, 8);
    double number = 0;
    if (r[0] == '*') {
      chart.deleted += 1;
      continue;
    }
    if (cb::date_to_number(stored.c_str(), &number) != 0) {
      chart.undated += 1;
      continue;
    }
    games.push_back({number, parse_number(r.data() + grade->offset, grade->width),
                     parse_number(r.data() + result->offset, result->width)});
  }
  close(fd);
  std::stable_sort(games.begin(), games.end(),
                   [](const Game& a, const Game& b) { return a.date < b.date; });
  cb::GradeTallies tallies;
  for (const Game& g : games) {
    cb::GameScore scored = cb::score_game(g.result, g.grade, movement);
    cb::add_game(tallies, scored);
    cb::ChartPoint point;
    point.date = g.date;
    point.score = scored.score;
    point.outcome = scored.outcome;
    if (cb::grade_printable(tallies)) {
      point.grade = std::strtol(cb::double_to_text(cb::grade_of(tallies), 20, 0), nullptr, 10);
    }
    chart.points.push_back(point);
  }
  std::ostringstream svg;
  cb::write_chart_svg(svg, chart);
  Output out;
  out.put(svg.str());
}

int run_limit(std::string_view name) {
  if (name == "json") plain_json();
  if (name == "csv") plain_csv();
  if (name == "check") return plain_check();
  if (name == "pgn") return plain_pgn();
  if (name == "chart") plain_chart();
  return 0;
}

// ---- the PGN file the import reads ----

// 100,000 games of about 480 bytes: the usual tags, half with PlyCount, the player on one side
// of each; movetext with move numbers, comments, a variation and a NAG now and then, lines of
// at most 79 characters.
void write_pgn(const char* path) {
  static const char* const kMoves[] = {"e4",  "e5",    "Nf3",  "Nc6",  "Bb5",   "a6",   "Ba4",
                                       "Nf6", "O-O",   "Be7",  "Re1",  "b5",    "Bb3",  "d6",
                                       "c3",  "O-O",   "h3",   "Nb8",  "d4",    "Nbd7", "exd5",
                                       "Qh5", "Bxf7+", "Kxf7", "Qd8#", "c8=Q+", "Rae1", "g6"};
  static const char* const kResults[] = {"1-0", "0-1", "1/2-1/2"};
  std::mt19937 random(1991);
  std::ofstream out(path, std::ios::binary);
  std::string line;
  auto word = [&](const std::string& w) {
    if (line.size() + 1 + w.size() > 79) {
      out << line << '\n';
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += w;
  };
  for (long g = 0; g < kPgnGames; ++g) {
    std::string opponent = "Opponent" + std::to_string(g % 500) + ", Some";
    bool white = g % 2 == 0;
    const char* result = kResults[random() % 3];
    int moves = 10 + static_cast<int>(random() % 26);
    out << "[Event \"County League\"]\n[Site \"Hall\"]\n[Date \"1991.05." << 10 + g % 19
        << "\"]\n[Round \"" << g % 9 + 1 << "\"]\n[White \""
        << (white ? "Merriman, Alex" : opponent) << "\"]\n[Black \""
        << (white ? opponent : "Merriman, Alex") << "\"]\n[Result \"" << result
        << "\"]\n[WhiteElo \"" << 1500 + random() % 700 << "\"]\n[BlackElo \""
        << 1500 + random() % 700 << "\"]\n[ECO \"B" << 10 + random() % 90 << "\"]\n";
    if (g % 2 == 1) out << "[PlyCount \"" << moves * 2 << "\"]\n";
    out << '\n';
    for (int m = 1; m <= moves; ++m) {
      word(std::to_string(m) + ".");
      word(kMoves[random() % 28]);
      if (m % 11 == 0) word("{a quiet move}");
      if (m % 17 == 0) word("(" + std::to_string(m) + "... Nf6 " + std::to_string(m + 1) + ". d4)");
      if (m % 13 == 0) word("$1");
      word(kMoves[random() % 28]);
    }
    word(result);
    out << line << "\n\n";
    line.clear();
  }
}

// ---- the runs, as whole processes ----

struct Timing {
  double seconds = 1e100;
  double peak_mb = 0;
};

int runs = 5;
std::string only;
bool keep = false;

// Runs the program with standard output into out_path, standard error into err_path; the time, the
// peak memory and the exit status.
Timing run_process(const std::vector<std::string>& args, const char* out_path, const char* err_path,
                   int* status) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  struct rusage usage {};
  int code = 0;
  wait4(pid, &code, 0, &usage);
  Timing t;
  t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  t.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024;
  if (status != nullptr) *status = code;
  return t;
}

// Compared a piece at a time: a whole output read in here would count in the peak memory of
// every program started after it.
bool same_bytes(const char* a, const char* b) {
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  std::vector<char> piece_a(kChunk), piece_b(kChunk);
  for (;;) {
    in_a.read(piece_a.data(), kChunk);
    in_b.read(piece_b.data(), kChunk);
    if (in_a.gcount() != in_b.gcount() ||
        !std::equal(piece_a.begin(), piece_a.begin() + in_a.gcount(), piece_b.begin())) {
      return false;
    }
    if (in_a.gcount() == 0) return true;
  }
}

struct Line {
  const char* label;
  const char* name;  // of the limit, and for --only
  std::vector<std::string> ours;
  // Run untimed before each run of either program: a line that writes (an import) puts fresh
  // copies of the files in place here.
  std::function<void()> prepare = [] {};
};

void measure(const Line& line, const std::string& self) {
  std::vector<std::string> limit = {self, "--limit", line.name};
  int ours_status = 0, limit_status = 0;
  line.prepare();
  run_process(line.ours, "OURS.OUT", "OURS.ERR", &ours_status);
  line.prepare();
  run_process(limit, "LIMIT.OUT", "LIMIT.ERR", &limit_status);
  bool same = same_bytes("OURS.OUT", "LIMIT.OUT") && ours_status == limit_status &&
              same_bytes("OURS.ERR", "LIMIT.ERR");
  double output_mb = static_cast<double>(fs::file_size("OURS.OUT")) / 1e6;
  Timing ours, plain;
  for (int i = 0; i < runs; ++i) {
    line.prepare();
    Timing a = run_process(line.ours, "/dev/null", "/dev/null", nullptr);
    line.prepare();
    Timing b = run_process(limit, "/dev/null", "/dev/null", nullptr);
    ours.seconds = std::min(ours.seconds, a.seconds);
    ours.peak_mb = std::max(ours.peak_mb, a.peak_mb);
    plain.seconds = std::min(plain.seconds, b.seconds);
    plain.peak_mb = std::max(plain.peak_mb, b.peak_mb);
  }
  std::printf("%-32s %9.1f %9.1f %7.2f x %9.1f %9.1f   %s (%.1f MB, exit %d)\n", line.label,
              ours.seconds * 1e3, plain.seconds * 1e3, ours.seconds / plain.seconds, ours.peak_mb,
              plain.peak_mb, same ? "same output" : "OUTPUT DIFFERS", output_mb,
              WEXITSTATUS(ours_status));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string source;
  std::string clubbook = (fs::path(argv[0]).parent_path() / "../bin/clubbook").string();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) return run_limit(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--clubbook") == 0 && i + 1 < argc) {
      clubbook = argv[++i];
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      source = fs::absolute(argv[i]).string();
      if (std::all_of(argv[i], argv[i] + std::strlen(argv[i]), ::isdigit)) source = argv[i];
    }
  }
  clubbook = fs::canonical(clubbook).string();
  std::string self = fs::canonical("/proc/self/exe").string();
  std::string dir = (fs::temp_directory_path() / "cb_data_limits_bench_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  fs::current_path(dir);
  cb::set_error_reporter([](int number, const std::vector<std::string>& texts) {
    std::fprintf(stderr, "error %d %s\n", number, texts.empty() ? "" : texts[0].c_str());
    return 13;
  });
  // Made by a child: every program timed is started from this process, and the peak memory
  // the system gives for it counts this process' own as it was at the fork.
  pid_t maker = fork();
  if (maker == 0) {
    bool ready = cb::bench::prepare_club(source, dir, "0");
    if (ready) write_pgn(kPgnFile);
    _exit(ready ? 0 : 1);
  }
  int made = 1;
  waitpid(maker, &made, 0);
  if (made != 0) {
    fs::current_path("/");
    fs::remove_all(dir);
    return 1;
  }
  sync();
  RawTable games("CHESS2.DBF");
  std::printf("%s: CHESS2.DBF %ld records; %s %.1f MB (%ld games)\n", clubbook.c_str(), games.count,
              kPgnFile, static_cast<double>(fs::file_size(kPgnFile)) / 1e6, kPgnGames);
  std::printf("%-32s %9s %9s %9s %9s %9s   (best of %d; peak resident MB)\n", "work", "ms",
              "limit ms", "ratio", "peak MB", "limit MB", runs);
  const std::string player = std::to_string(kChartPlayer);
  const Line lines[] = {
      {"export club --format json", "json", {clubbook, "export", "club", "--format", "json"}},
      {"export club (CSV)", "csv", {clubbook, "export", "club"}},
      {"check", "check", {clubbook, "check"}},
      {"import personal PGN --dry-run",
       "pgn",
       {clubbook, "import", "personal", kPgnFile, "--player", kPgnPlayer, "--dry-run"}},
      {"chart --player 1", "chart", {clubbook, "chart", "--player", player}},
  };
  for (const Line& line : lines) {
    if (only.empty() || only == line.name) measure(line, self);
  }
  fs::current_path("/");
  if (keep) {
    std::printf("the files are kept in %s\n", dir.c_str());
  } else {
    fs::remove_all(dir);
  }
  return 0;
}
