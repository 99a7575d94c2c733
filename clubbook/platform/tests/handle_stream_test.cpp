// The stream of a handle that text is placed on by line and column: exact bytes for each kind
// of move, the head after each write, and the one-step next line against the general write.
#include "clubbook/platform/handle_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace cb {
namespace {

std::string bytes_of(const HandleStream& stream) {
  return std::string(stream.data(), stream.size());
}

std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

struct Write {
  int row, col;
  std::string text;
};

struct StreamCase {
  const char* name;
  int width;
  std::vector<Write> writes;
  std::string bytes;
  int row, col;  // the head after the writes
};

TEST(HandleStreamTest, TextIsPlacedWithLineBreaksBlanksAndFormFeeds) {
  // Each case starts with the head at row 0, column 0. At width 10, column 25 is 25 / 10 = 2 rows
  // down and 25 % 10 = 5 blanks in. Fifteen characters from column 5 at width 20 fill the row, so
  // the head already counts as row 1, column 0, and the text placed there follows without CR LF.
  const std::vector<StreamCase> cases = {
      {"rows down, then blanks", 80, {{3, 10, "abc"}}, "\r\n\r\n\r\n" + blanks(10) + "abc", 3, 13},
      {"further on the same line", 80, {{0, 2, "ab"}, {0, 7, "c"}}, "  ab   c", 0, 8},
      {"right where the head stands", 80, {{1, 0, "x"}, {1, 1, "y"}}, "\r\nxy", 1, 2},
      {"an earlier column of the same line: a form feed",
       80,
       {{2, 10, "abc"}, {2, 5, "d"}},
       "\r\n\r\n" + blanks(10) + "abc\f\r\n\r\n" + blanks(5) + "d",
       2,
       6},
      {"an earlier row: a form feed, then rows and blanks from the top",
       80,
       {{3, 10, "abc"}, {1, 0, "x"}},
       "\r\n\r\n\r\n" + blanks(10) + "abc\f\r\nx",
       1,
       1},
      {"row 0 after a form feed needs no line break",
       80,
       {{1, 4, "a"}, {0, 0, "b"}},
       "\r\n    a\fb",
       0,
       1},
      {"more than 80 blanks go out whole", 250, {{0, 200, "x"}}, blanks(200) + "x", 0, 201},
      {"a long line wraps at the width",
       20,
       {{0, 15, "0123456789"}},
       blanks(15) + "01234\r\n56789",
       1,
       5},
      {"a line ending at the edge sends no line break",
       20,
       {{0, 5, std::string(15, '=')}, {1, 0, "next"}},
       blanks(5) + std::string(15, '=') + "next",
       1,
       4},
      {"a line three widths long", 4, {{0, 0, "abcdefghij"}}, "abcd\r\nefgh\r\nij", 2, 2},
      {"a column past the width carries into the rows below",
       10,
       {{0, 25, "z"}},
       "\r\n\r\n     z",
       2,
       6},
      {"a negative row or column counts as 0", 80, {{-3, -2, "a"}}, "a", 0, 1},
      {"no text only moves", 80, {{2, 3, ""}}, "\r\n\r\n   ", 2, 3},
  };
  for (const StreamCase& c : cases) {
    // A new stream for each case, since the bytes sent depend on where earlier writes left the
    // head.
    HandleStream stream(c.width);
    for (const Write& w : c.writes) {
      stream.text(w.row, w.col, w.text.data(), static_cast<int>(w.text.size()));
    }
    EXPECT_EQ(bytes_of(stream), c.bytes) << c.name;
    EXPECT_EQ(stream.row(), c.row) << c.name;
    EXPECT_EQ(stream.column(), c.col) << c.name;
  }
}

TEST(HandleStreamTest, AFormFeedStartsThePageAtTheTop) {
  HandleStream stream(80);
  stream.text(2, 3, "ab", 2);
  stream.form_feed();
  EXPECT_EQ(stream.row(), 0);
  EXPECT_EQ(stream.column(), 0);
  stream.text(1, 1, "c", 1);
  // The form feed put the head back at the top, so reaching row 1, column 1 costs one line break
  // and one blank, counted from there and not from row 2.
  EXPECT_EQ(bytes_of(stream), "\r\n\r\n   ab\f\r\n c");
}

TEST(HandleStreamTest, ANegativeLengthPlacesTheHeadWithoutAByte) {
  HandleStream stream(80);
  // A negative length differs from an empty text: the empty text still sends the line breaks and
  // blanks of the move, while this changes only the head.
  stream.text(4, 7, "abc", -1);
  EXPECT_EQ(bytes_of(stream), "");
  EXPECT_EQ(stream.row(), 4);
  EXPECT_EQ(stream.column(), 7);
}

TEST(HandleStreamTest, AMoveToAnEarlierPlaceSendsAFormFeedAndAMoveAheadLineBreaksAndBlanks) {
  HandleStream stream(80);
  stream.move(2, 5);
  EXPECT_EQ(bytes_of(stream), "\r\n\r\n     ");
  stream.move(2, 5);  // where it stands: nothing
  // Row -1 ends up as row 0, so this is a move back from row 2: one form feed, and nothing after
  // it because the head is then in place.
  stream.move(-1, 0);
  EXPECT_EQ(bytes_of(stream), "\r\n\r\n     \f");
  EXPECT_EQ(stream.row(), 0);
  EXPECT_EQ(stream.column(), 0);
  stream.move(0, 95);  // past the width: the next row, column 15
  EXPECT_EQ(bytes_of(stream), "\r\n\r\n     \f\r\n" + blanks(15));
}

TEST(HandleStreamTest, DroppedBytesLeaveTheRestInOrder) {
  HandleStream stream(80);
  stream.text(0, 0, "abcdef", 6);
  // Bytes are dropped from the front, oldest first, and the head does not move: the next write
  // still goes from row 0 to row 1 with one CR LF.
  stream.drop(4);
  EXPECT_EQ(bytes_of(stream), "ef");
  stream.text(1, 0, "g", 1);
  EXPECT_EQ(bytes_of(stream), "ef\r\ng");
  // Only five bytes are held here, so a count past the end empties the stream.
  stream.drop(99);
  EXPECT_EQ(bytes_of(stream), "");
  EXPECT_EQ(stream.row(), 1);  // the head is the page's, whatever was handed on
  EXPECT_EQ(stream.column(), 1);
}

TEST(HandleStreamTest, AStreamOfMegabytesKeepsEveryByte) {
  HandleStream stream(121);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    // The longest line is 5 digits and 96 letters, 101 characters, which is under the width of
    // 121. No line wraps, so each call adds exactly one CR LF and one row.
    std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    stream.next_line(line.data(), static_cast<int>(line.size()));
    expected += "\r\n" + line;
  }
  EXPECT_EQ(bytes_of(stream), expected);
  EXPECT_EQ(stream.row(), 40000);
}

// The bytes a DOS program's print head would send for each write, worked out afresh: the
// oracle of the random writes below.
struct ModelHead {
  int width;
  int row = 0, col = 0;
  std::string bytes;
  void move(int r, int c) {
    // Paper cannot go back, so an earlier row, or an earlier column of the same row, needs a new
    // page and a count from its top.
    if (r < row || (r == row && c < col)) {
      bytes += '\f';
      row = col = 0;
    }
    // A line break also returns to column 0, so the blanks below are counted from the left edge
    // whenever the row changed.
    for (; row < r; ++row, col = 0) bytes += "\r\n";
    for (; col < c; ++col) bytes += ' ';
  }
  void text(int r, int c, const std::string& t) {
    // Negative values are raised to 0 first, then whole widths in the column become rows. At width
    // 80, row 1 and column 170 give row 3, column 10.
    r = std::max(r, 0) + std::max(c, 0) / width;
    c = std::max(c, 0) % width;
    if (t.empty()) return move(r, c);
    for (char ch : t) {
      // Moving before each character, not after it, delays the line break until another character
      // needs it. At width 20, ten characters from column 15 fill columns 15 to 19, and the CR LF
      // goes out only when the sixth is due at the next row.
      move(r, c);
      bytes += ch;
      col = ++c;
      if (c == width) ++r, c = 0;
    }
    // After a character in the last column, r and c already name the start of the next row. The
    // head takes that place without a byte being sent.
    row = r;
    col = c;
  }
};

TEST(HandleStreamTest, RandomWritesAndNextLinesSendWhatAPrintHeadWould) {
  // The fixed seed gives the same writes on each run, so the write number in a failure message can
  // be reproduced.
  std::mt19937 random(21);
  for (int width : {1, 7, 80, 121}) {
    // One stream and one model live through all 4000 writes of a width, so each write starts from
    // wherever the previous one left the head.
    HandleStream stream(width);
    ModelHead model{width, 0, 0, {}};
    for (int n = 0; n < 4000; ++n) {
      int length = static_cast<int>(random() % 300);
      std::string text(static_cast<std::size_t>(length), ' ');
      for (char& ch : text) ch = static_cast<char>('a' + random() % 26);
      if (random() % 3 == 0) {
        stream.next_line(text.data(), length);
        model.text(model.row + 1, 0, text);
      } else {
        // Rows run from -1 to 7 and columns from -2 to 297, which brings in negative values,
        // columns past each width and many moves back that need a form feed.
        int row = static_cast<int>(random() % 9) - 1;
        int col = static_cast<int>(random() % 300) - 2;
        stream.text(row, col, text.data(), length);
        model.text(row, col, text);
      }
      // ASSERT stops at the first write where the heads part; later writes would differ only as a
      // result of it.
      ASSERT_EQ(stream.row(), model.row) << width << " write " << n;
      ASSERT_EQ(stream.column(), model.col) << width << " write " << n;
    }
    EXPECT_EQ(bytes_of(stream), model.bytes) << width;
  }
}

TEST(HandleStreamTest, NextLineIsTheGeneralWriteAtTheStartOfTheNextRow) {
  struct Case {
    const char* name;
    int width, head_row, head_col, length;
  };
  const std::vector<Case> cases = {
      {"a report line", 132, 3, 117, 120},           {"from the top of the page", 132, 0, 0, 5},
      {"before the first row", 132, -1, 0, 5},       {"one character", 80, 7, 80, 1},
      {"ending at the edge", 80, 3, 10, 80},         {"one past the edge", 80, 3, 10, 81},
      {"much wider than the width", 40, 3, 10, 200}, {"no text", 80, 3, 10, 0},
      {"a head above the page", 80, -3, 0, 20},
  };
  for (const Case& c : cases) {
    std::string text(static_cast<std::size_t>(c.length), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    HandleStream general(c.width), line(c.width);
    general.place_head(c.head_row, c.head_col);
    line.place_head(c.head_row, c.head_col);
    // With the head at row -3 this asks for row -2, which counts as 0, so next_line has to start
    // at the top row as well. From row -1 the next row is 0 itself.
    general.text(c.head_row + 1, 0, text.data(), c.length);
    line.next_line(text.data(), c.length);
    EXPECT_EQ(bytes_of(line), bytes_of(general)) << c.name;
    EXPECT_EQ(line.row(), general.row()) << c.name;
    EXPECT_EQ(line.column(), general.column()) << c.name;
  }
}

}  // namespace
}  // namespace cb
