// A line built with ReportLine sends the same bytes as its pieces written one by one, also when
// a piece passes the output's right edge or lies before the end of the line.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/report/report_line.h"
#include "clubbook/report/report_write.h"
#include "clubbook/testing/report_test_support.h"

namespace cb::test {
namespace {

struct Piece {
  int row;
  int col;
  std::string text;
};

struct LineCase {
  const char* name;
  ReportPlace head;  // where the print head stands before the line
  std::vector<Piece> pieces;
  int width = 121;  // of the output, as the report window
};

// The bytes after the print head's move to where the case starts, and where the head ends.
std::string one_by_one(const LineCase& c) {
  ScratchReportOutput scratch(c.width);
  FileReportOutput& out = scratch.out();
  out.text(c.head.row, c.head.col, nullptr, 0);
  for (const Piece& p : c.pieces)
    out.text(p.row, p.col, p.text.data(), static_cast<int>(p.text.size()));
  return scratch.bytes_and_head();
}

std::string as_one_line(const LineCase& c) {
  ScratchReportOutput scratch(c.width);
  scratch.out().text(c.head.row, c.head.col, nullptr, 0);
  ReportLine line(scratch.out());
  for (const Piece& p : c.pieces) line.put({p.row, p.col}, p.text);
  line.write();
  return scratch.bytes_and_head();
}

TEST(ReportLineTest, SendsTheBytesOfItsPiecesWrittenOneByOne) {
  const std::vector<LineCase> cases = {
      {"next line with gaps", {0, 0}, {{1, 1, "  2"}, {1, 5, "010291"}, {1, 12, "  1"}}},
      {"same line after the head", {3, 10}, {{3, 12, "abc"}, {3, 20, "de"}}},
      {"several rows down", {2, 4}, {{5, 3, "x"}, {5, 4, "y"}}},
      {"a piece past the right edge", {0, 0}, {{1, 110, "0123456789"}, {1, 121, "tail"}}},
      {"a piece before the end of the line", {0, 0}, {{1, 10, "abcdef"}, {1, 12, "zz"}}},
      {"a piece before the head", {4, 30}, {{4, 5, "back"}, {4, 12, "on"}}},
      {"an empty piece only moves", {0, 0}, {{1, 1, "a"}, {1, 9, ""}, {1, 12, "b"}}},
      {"nothing", {2, 2}, {}},
      {"a line longer than its room",
       {0, 0},
       {{1, 3, "a"}, {1, 250, "0123456789"}, {1, 270, "b"}},
       300},
  };
  for (const LineCase& c : cases) EXPECT_EQ(as_one_line(c), one_by_one(c)) << c.name;
}

// A game date read from its field's span in the record buffer shows what the picture DDMMYY
// makes of the stored date: sound dates, blanks, and damaged bytes with NULs among them.
TEST(GameDateChars, FromTheSpanAreThePicturesOfEveryStoredDate) {
  std::vector<std::string> stored = {"19910523",
                                     "        ",
                                     "20001231",
                                     "1991  23",
                                     "abcdefgh",
                                     std::string("1991\0"
                                                 "523",
                                                 8),
                                     std::string("\0"
                                                 "9910523",
                                                 8),
                                     std::string("1991052\0", 8)};
  std::mt19937 random(6);
  const char bytes[] = {'0', '9', ' ', '\0', 'x', '\xff'};
  for (int n = 0; n < 2000; ++n) {
    std::string date(8, ' ');
    for (char& c : date) c = bytes[random() % sizeof bytes];
    stored.push_back(date);
  }
  for (const std::string& date : stored) {
    char copy[kStoredDateLength + 1] = {};
    std::memcpy(copy, date.data(), kStoredDateLength);
    std::string expected = date_format(copy, "DDMMYY");
    char out[kStoredDateLength];
    std::string_view shown = game_date_chars(FieldSpan{date.data(), 8, 'D'}, out);
    EXPECT_EQ(std::string(shown), expected) << testing::PrintToString(date);
  }
}

// The characters of a field read from its span are those up to the width or a NUL.
TEST(SpanChars, EndAtTheWidthOrANul) {
  const std::string record("PLAYER\0X  ", 11);
  EXPECT_EQ(span_chars(FieldSpan{record.data(), 6, 'C'}), "PLAYER");
  EXPECT_EQ(span_chars(FieldSpan{record.data(), 9, 'C'}), "PLAYER");
  EXPECT_EQ(span_chars(FieldSpan{record.data() + 7, 4, 'C'}), "X  ");
  EXPECT_EQ(span_chars(FieldSpan{}), "");
}

}  // namespace
}  // namespace cb::test
