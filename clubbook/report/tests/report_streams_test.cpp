// Each report run from the games of tests/reports/ with the options of one case, compared
// byte for byte with the stream that make_expected.py wrote from the report layouts, key waits
// included.
#include <algorithm>
#include <string>

#include "clubbook/testing/report_test_support.h"

namespace cb::test {
namespace {

int marks_in(const std::string& text) {
  int count = 0;
  for (const char* mark : {"{KEY}", "{PAPER}"}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      ++count;
    }
  }
  return count;
}

class ReportStreamTest : public ReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportStreamTest, MatchesTheExpectedStream) {
  const ReportCase& c = GetParam();
  std::string expected = read_whole_file(report_test_file(c.name + ".txt"));
  ASSERT_FALSE(expected.empty()) << c.name;
  append_options(c);
  keys(marks_in(expected));

  run_report(c.report);

  EXPECT_EQ(backend().keys_left(), 0u) << "the report waited for fewer keys";
  bool printer = c.reptype == "1";
  std::string stream = printer ? printed() : standard_output();
  EXPECT_EQ(stream, expected);
  if (printer) {
    EXPECT_EQ(backend().stdout_bytes, "");
  } else {
    EXPECT_EQ(read_whole_file(print_file()), "");
  }
  EXPECT_TRUE(errors().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportStreamTest, ::testing::ValuesIn(load_report_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cb::test
