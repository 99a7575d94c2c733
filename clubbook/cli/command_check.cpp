#include "clubbook/cli/command_check.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_check.h"
#include "clubbook/club/club_data_check.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/platform/platform.h"

namespace cb {

namespace {

// One finding as the CSV and JSON give it: the file, the record (none for a whole file) and
// what is wrong.
struct Finding {
  std::string file;
  std::optional<long> record;
  std::string problem;
  std::string line;  // as the text gives it
};

// "CH2.NDX: record 7: not indexed" taken apart; a line with no record keeps it all as problem.
Finding index_finding(const std::string& line) {
  Finding finding;
  finding.line = line;
  std::size_t colon = line.find(": ");
  finding.file = line.substr(0, colon);
  std::string rest = colon == std::string::npos ? "" : line.substr(colon + 2);
  long record = 0;
  int used = 0;
  if (std::sscanf(rest.c_str(), "record %ld: %n", &record, &used) == 1 && used > 0) {
    finding.record = record;
    rest = rest.substr(static_cast<std::size_t>(used));
  }
  finding.problem = rest;
  return finding;
}

std::string today_stored() {
  std::tm now = platform_local_time();
  char text[40];  // room for any int the fields could hold
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  return text;
}

// The findings written as they come, in the form asked for: each line on standard error, or
// CSV rows, or the JSON document (as nlohmann's dump with an indent of 2 lays it out) on
// standard output.
class FindingsOut {
 public:
  explicit FindingsOut(CheckFormat format) : format_(format) {
    if (format_ == CheckFormat::kCsv) std::cout << "file,record,problem\n";
  }

  void add(const Finding& f) {
    ++count_;
    switch (format_) {
      case CheckFormat::kText:
        // Standard error writes every call at once: the lines go in blocks.
        lines_ += f.line + '\n';
        if (lines_.size() >= kLinesBlock) write_lines();
        break;
      case CheckFormat::kCsv:
        std::cout << csv_field(f.file) << ',' << (f.record ? std::to_string(*f.record) : "") << ','
                  << csv_field(f.problem) << '\n';
        break;
      case CheckFormat::kJson:
        std::cout << (count_ == 1 ? "{\n  \"findings\": [\n" : ",\n") << indented(json_of(f));
        break;
    }
  }

  void finish() {
    write_lines();
    if (format_ != CheckFormat::kJson) return;
    std::cout << (count_ == 0 ? "{\n  \"findings\": []\n}\n" : "\n  ]\n}\n");
  }

  long count() const { return count_; }

 private:
  static std::string json_of(const Finding& f) {
    nlohmann::ordered_json record = nullptr;
    if (f.record) record = *f.record;
    return nlohmann::ordered_json{{"file", f.file}, {"record", record}, {"problem", f.problem}}
        .dump(2);
  }
  // Each line of an object set in by the 4 blanks of an element of the findings.
  static std::string indented(const std::string& text) {
    std::string out = "    ";
    for (char c : text) {
      out += c;
      if (c == '\n') out += "    ";
    }
    return out;
  }

  void write_lines() {
    std::fwrite(lines_.data(), 1, lines_.size(), stderr);
    lines_.clear();
  }

  static constexpr std::size_t kLinesBlock = 65536;
  CheckFormat format_;
  long count_ = 0;
  std::string lines_;
};

}  // namespace

int run_check(const CheckRequest& request, ProblemCollector& problems) {
  FindingsOut out(request.format);
  for (const std::string& line : club_check(chess_tables())) out.add(index_finding(line));
  if (request.data) {
    club_data_check(today_stored(), [&out](const DataFinding& d) {
      out.add({d.file, d.record, d.problem, data_finding_line(d)});
    });
  }
  out.finish();
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
    return 1;
  }
  return out.count() == 0 && !problems.any() ? 0 : 1;
}

}  // namespace cb
