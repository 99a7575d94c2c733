// The command line's problem lines: the file a problem names is told by the kind the store gave
// it, not by the shape of its text.
#include "clubbook/cli/command_problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/club/club_session.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

TEST(CommandProblems, EachLineNamesTheFileTheStoreNamedOrTheTableItWasMetIn) {
  struct Case {
    ErrorReport report;
    std::string table;
    std::string line;
  } cases[] = {
      {{120, ErrorSubject::kTable, {"CHESS2.DBF"}}, "", "CHESS2.DBF: Opening File (error 120)"},
      {{140, ErrorSubject::kIndex, {"CH2.NDX"}},
       "CHESS2.DBF",
       "CH2.NDX: Reading from File (error 140)"},
      {{140, ErrorSubject::kTable, {"CHESS2.DBF", "Record: 4"}},
       "CHESS1.DBF",
       "CHESS2.DBF: Reading from File: Record: 4 (error 140)"},
      {{200, ErrorSubject::kTable, {"CHESS3.DBF"}},
       "",
       "CHESS3.DBF: File is not a Database (error 200)"},
      // A text that only looks like a file name names none.
      {{270, ErrorSubject::kNone, {"OLD.NDX"}},
       "CHESS2.DBF",
       "CHESS2.DBF: OLD.NDX: Unrecognized Field (error 270)"},
      {{160, ErrorSubject::kNone, {"Flushing Buffer of File:", "CHESS2.DBF"}},
       "CHESS2.DBF",
       "CHESS2.DBF: Flushing Buffer of File:: Writing to File: CHESS2.DBF (error 160)"},
      {{240, ErrorSubject::kNone, {}}, "", "No Open Database (error 240)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem_line({c.report, c.table}), c.line) << c.line;
  }
}

TEST(CommandProblems, OnlyTheDamageOfAnOpenIndexFileIsMendedByAReindex) {
  ScratchDirectory dir;
  make_small_club();
  club_open();
  struct Case {
    ErrorSubject subject;
    int number;
    const char* file;
    bool mended;
  } cases[] = {
      {ErrorSubject::kIndex, 140, "CH2.NDX", true},
      {ErrorSubject::kIndex, 320, "CH2.NDX", true},
      {ErrorSubject::kIndex, 360, "CH2.NDX", true},
      {ErrorSubject::kIndex, 120, "CH2.NDX", false},  // a missing index
      {ErrorSubject::kIndex, 140, "CH9.NDX", false},  // no index open by that name
      {ErrorSubject::kTable, 140, "CH2.NDX", false},  // a damaged record of a table
      {ErrorSubject::kNone, 140, "CH2.NDX", false},   // a text that only looks like an index's
  };
  for (const Case& c : cases) {
    ProblemCollector problems;
    report_index_error(140, {"CH3.NDX"});
    report_error({c.number, c.subject, {c.file}});
    EXPECT_TRUE(problems.any());
    EXPECT_EQ(problems.only_damaged_indexes(), c.mended) << c.number << " " << c.file;
    EXPECT_TRUE(problems.names(c.file));
    EXPECT_FALSE(problems.names("CH4.NDX"));
  }
}

}  // namespace
}  // namespace cb::test
