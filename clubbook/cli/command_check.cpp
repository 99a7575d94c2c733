#include "clubbook/cli/command_check.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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

std::vector<Finding> findings_of(const CheckRequest& request) {
  std::vector<Finding> findings;
  for (const std::string& line : club_check()) findings.push_back(index_finding(line));
  if (!request.data) return findings;
  for (const DataFinding& d : club_data_check(today_stored())) {
    findings.push_back({d.file, d.record, d.problem, data_finding_line(d)});
  }
  return findings;
}

void write_csv(const std::vector<Finding>& findings) {
  std::cout << "file,record,problem\n";
  for (const Finding& f : findings) {
    std::cout << csv_field(f.file) << ',' << (f.record ? std::to_string(*f.record) : "") << ','
              << csv_field(f.problem) << '\n';
  }
}

void write_json(const std::vector<Finding>& findings) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Finding& f : findings) {
    nlohmann::ordered_json record = nullptr;
    if (f.record) record = *f.record;
    list.push_back({{"file", f.file}, {"record", record}, {"problem", f.problem}});
  }
  std::cout << nlohmann::ordered_json{{"findings", list}}.dump(2) << '\n';
}

}  // namespace

int run_check(const CheckRequest& request, ProblemCollector& problems) {
  std::vector<Finding> findings = findings_of(request);
  switch (request.format) {
    case CheckFormat::kText:
      for (const Finding& f : findings) std::fprintf(stderr, "%s\n", f.line.c_str());
      break;
    case CheckFormat::kCsv:
      write_csv(findings);
      break;
    case CheckFormat::kJson:
      write_json(findings);
      break;
  }
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
    return 1;
  }
  return findings.empty() && !problems.any() ? 0 : 1;
}

}  // namespace cb
