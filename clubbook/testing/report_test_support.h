// What the report tests share: the club's files with the games of tests/reports/ in a scratch
// directory, a headless screen whose standard output is redirected, a print file, and the
// streams of a report with a mark wherever the report waited for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/video_memory.h"
#include "clubbook/report/report_file_output.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {

// One run of the report tests: the options record and the report (tests/reports/cases.txt).
struct ReportCase {
  std::string name;
  std::string report;  // club_analysis, club_summary, personal_analysis, personal_summary
  std::string from_no, to_no, page, pause, reptype, movement, yourn;
};

inline void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ReportCase> load_report_cases();
std::string report_test_file(const std::string& name);  // in tests/reports/
std::string read_whole_file(const std::string& path);
// A field of 1 to longest characters, each drawn from the alphabet (NULs included).
std::string random_field(std::mt19937& random, std::string_view alphabet, int longest);

// Handle 1 is collected (standard output redirected). At each key wait the places reached in
// both streams are noted, with whether the paper-change pop-up stands on the screen.
class ReportBackend : public HeadlessBackend {
 public:
  struct Wait {
    std::size_t stdout_offset;
    std::size_t printer_offset;
    bool paper_popup;
  };
  explicit ReportBackend(std::string print_file)
      : HeadlessBackend(false), print_file_(std::move(print_file)) {}
  int read_key() override;
  std::vector<Wait> waits;
  VideoMemory screen_at_first_wait;

 private:
  std::string print_file_;
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The options record (none is appended when the case has no FROM_NO).
  void append_options(const ReportCase& c);
  static void run_report(const std::string& report);
  // The printed stream and standard output, each with {KEY} or {PAPER} where the report waited
  // for a key, and the notice, the date and the time of the heading masked.
  std::string printed();
  std::string standard_output();
  void keys(int count);
  ReportBackend& backend() { return *backend_; }
  const ErrorRecorder& errors() const { return *errors_; }
  std::string print_file() const { return dir_.path() + "/PRINTER.PRN"; }

 private:
  std::string marked(const std::string& stream, bool printer) const;
  ScratchDirectory dir_;
  std::optional<TestSession> session_;   // started on a backend that knows the print file
  std::optional<ErrorRecorder> errors_;  // installed over the error window
  ReportBackend* backend_ = nullptr;
};

// A report output of the width into a scratch file of its own; bytes() ends the output and
// reads the file back, with "@row,col" of the print head after it.
class ScratchReportOutput {
 public:
  explicit ScratchReportOutput(int width);
  ~ScratchReportOutput();
  ScratchReportOutput(const ScratchReportOutput&) = delete;
  ScratchReportOutput& operator=(const ScratchReportOutput&) = delete;
  FileReportOutput& out() { return out_; }
  std::string bytes_and_head();

 private:
  std::FILE* file_;
  FileReportOutput out_;
};

// Replaces the notice line, the date and the time of each heading with {NOTICE}, DD/MM/YY and
// HH:MM:SS after checking their shape; a heading of another shape is left as it is.
std::string masked_heading(const std::string& stream);

}  // namespace cb::test
