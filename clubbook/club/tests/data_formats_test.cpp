// The readers and conversions under the data commands, by tables of cases: CSV rows and their
// quoting, PGN games with every construct (read again by pgn-extract, an independent reader),
// a field's exported text and stored characters both ways, the rating-to-grade formula.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "clubbook/formats/csv_text.h"
#include "clubbook/club/field_values.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/pgn_reader.h"

namespace cb::test {
namespace {

using Cells = std::vector<std::string>;

struct CsvCase {
  const char* text;
  std::vector<Cells> rows;
  std::vector<long> lines;
  const char* broken = "";  // of the last row
};

TEST(CsvRows, QuotingLineEndsAndBrokenRows) {
  const CsvCase cases[] = {
      {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"\n\na\n\n", {{"a"}}, {3}},
      {"a,,\n", {{"a", "", ""}}, {1}},
      {"a,", {{"a", ""}}, {1}},
      {"\"x, y\",\"say \"\"hi\"\"\",\"\"\n", {{"x, y", "say \"hi\"", ""}}, {1}},
      {"\"two\nlines\",b\nnext\n", {{"two\nlines", "b"}, {"next"}}, {1, 3}},
      {"d\na\"b,c\n", {{"d"}, {"a"}}, {1, 2}, "a quote inside a cell that does not begin with one"},
      {"\"a\"b,c\n", {{"a"}}, {1}, "text after the closing quote"},
      {"ok\n\"never\nclosed", {{"ok"}, {"never\nclosed"}}, {1, 2}, "quote not closed"},
      {"a, b ,c", {{"a", " b ", "c"}}, {1}},
  };
  for (const CsvCase& c : cases) {
    std::vector<CsvRow> rows = csv_rows(c.text);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].cells, c.rows[i]) << c.text;
      EXPECT_EQ(rows[i].line, c.lines[i]) << c.text;
    }
    EXPECT_EQ(rows.back().broken, c.broken) << c.text;
  }
}

TEST(CsvRows, EveryFieldWrittenIsReadBack) {
  const Cells cells = {"plain",     "",         "comma, here", "\"quoted\"",
                       "line\nend", "cr\r\nlf", " blank "};
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + csv_field(cell);
  std::vector<CsvRow> rows = csv_rows(line + "\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells, cells);
  EXPECT_EQ(rows[0].broken, "");
}

FieldDescriptor field(const char* name, char type, int width, int decimals = 0) {
  FieldDescriptor f;
  std::snprintf(f.name, sizeof f.name, "%s", name);
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  return f;
}

struct ValueCase {
  FieldDescriptor field;
  const char* value;
  const char* stored;  // nullptr when the value is refused
  const char* exported;
};

TEST(FieldValues, BothWays) {
  const FieldDescriptor result = field("RESULT", 'N', 3, 1), grade = field("GRADE", 'N', 4);
  const FieldDescriptor date = field("DATE", 'D', 8), name = field("NAME", 'C', 6);
  const ValueCase cases[] = {
      {result, "1.0", "1.0", "1.0"},
      {result, "1", "1.0", "1.0"},
      {result, "0.5", "0.5", "0.5"},
      {result, ".5", "0.5", "0.5"},
      {result, "", "   ", ""},
      {result, "0.25", nullptr, ""},
      {result, "10.0", nullptr, ""},
      {result, "1,0", nullptr, ""},
      {grade, "150", " 150", "150"},
      {grade, "-12", " -12", "-12"},
      {grade, "9999", "9999", "9999"},
      {grade, "10000", nullptr, ""},
      {grade, "-", nullptr, ""},
      {grade, "1e3", nullptr, ""},
      {date, "1991-03-14", "19910314", "1991-03-14"},
      {date, "14/03/1991", "19910314", "1991-03-14"},
      {date, "", "        ", ""},
      {date, "1991-02-29", nullptr, ""},
      {date, "1991-3-14", nullptr, ""},
      {date, "14.03.1991", nullptr, ""},
      {name, "Ren\xC3\xA9", "Ren\x82  ", "Ren\xC3\xA9"},
      {name, " lead", " lead ", " lead"},
      {name, "sixsix", "sixsix", "sixsix"},
      {name, "seven!!", nullptr, ""},
      {name, "\xCE\xB1\xC3\x9F", "\xE0\xE1    ", "\xCE\xB1\xC3\x9F"},  // alpha, sharp s
      {name, "\xE2\x82\xAC", nullptr, ""},
      {name, "\xC0\xAF", nullptr, ""},  // an overlong form
  };
  for (const ValueCase& c : cases) {
    std::string stored, problem;
    bool taken = stored_value(c.field, c.value, &stored, &problem);
    EXPECT_EQ(taken, c.stored != nullptr) << c.field.name << " " << c.value << ": " << problem;
    if (!taken) {
      EXPECT_NE(problem, "") << c.value;
      continue;
    }
    EXPECT_EQ(stored, c.stored) << c.field.name << " " << c.value;
    EXPECT_EQ(exported_value(c.field, stored), c.exported) << c.field.name << " " << c.value;
  }
  EXPECT_EQ(exported_value(grade, "  . "), "");  // no digit: blank
}

struct PgnCase {
  const char* name;
  const char* text;
  int games;
  int plies;  // of the first game
  const char* termination;
  const char* white;  // the first game's White tag
};

TEST(PgnRead, EveryConstructOfTheMovetext) {
  const PgnCase cases[] = {
      {"tags and moves", "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 1-0\n", 1, 3, "1-0", "A"},
      {"escapes", "[White \"say \\\"hi\\\" \\\\ bye\"]\n1. d4 *", 1, 1, "*", "say \"hi\" \\ bye"},
      {"brace comment", "[White \"A\"]\n1. e4 {1. d4 d5 (x) ; 0-1\n} e5 1/2-1/2", 1, 2, "1/2-1/2",
       "A"},
      {"line comment", "[White \"A\"]\n1. e4 ; 1... c5 {\n1... e5 0-1", 1, 2, "0-1", "A"},
      {"escape line", "% skip [this\n[White \"A\"]\n1. e4 *", 1, 1, "*", "A"},
      {"variations", "[White \"A\"]\n1. e4 (1. d4 d5 (1... Nf6 2. c4)) 1... e5 $1 2. Nf3!? *", 1, 3,
       "*", "A"},
      {"black's move number", "[White \"A\"]\n1... e5 2. O-O-O+ exd8=Q# 1-0", 1, 3, "1-0", "A"},
      {"result in a variation", "[White \"A\"]\n1. e4 (1. d4 1-0) e5 0-1", 1, 2, "0-1", "A"},
      {"two games", "[White \"A\"]\n1. e4 1-0\n\n[White \"C\"]\n1. d4 d5 0-1\n", 2, 1, "1-0", "A"},
      {"no tags", "1. e4 e5 *\n1. d4 *", 2, 2, "*", ""},
      {"no result", "[White \"A\"]\n1. e4 e5\n[White \"C\"]\n1. d4", 2, 2, "", "A"},
  };
  for (const PgnCase& c : cases) {
    PgnFile file = pgn_read(c.text);
    EXPECT_EQ(file.problem, "") << c.name;
    ASSERT_EQ(static_cast<int>(file.games.size()), c.games) << c.name;
    EXPECT_EQ(file.games[0].plies, c.plies) << c.name;
    EXPECT_EQ(file.games[0].termination, c.termination) << c.name;
    EXPECT_EQ(file.games[0].tag("White"), c.white) << c.name;
  }
}

TEST(PgnRead, WhatCannotBeReadIsNamedWithItsLine) {
  struct Case {
    const char* text;
    const char* problem;
    long line;
  };
  const Case cases[] = {
      {"[White \"A\"]\n[Black \"B\n1. e4 *", "unclosed tag pair", 2},
      {"[White \"A\"\n1. e4 *", "unclosed tag pair", 1},
      {"[White A]\n", "unclosed tag pair", 1},
      {"1. e4\n{ never\n\n closed", "unclosed brace", 2},
      {"1. e4 (1. d4\n(1. c4) *\n", "unclosed parenthesis", 1},
      {"1. e4 ) *", "a closing parenthesis without its opening one", 1},
  };
  for (const Case& c : cases) {
    PgnFile file = pgn_read(c.text);
    EXPECT_EQ(file.problem, c.problem) << c.text;
    EXPECT_EQ(file.problem_line, c.line) << c.text;
    EXPECT_TRUE(file.games.empty()) << c.text;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pgn_extract() {
  for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"}) {
    if (std::ifstream(path).good()) return path;
  }
  return "";
}

// pgn-extract reads the test file on its own and writes each game again with the plies it
// counted: the same games, with the same main lines, as ours.
TEST(PgnRead, TheTestFileReadsAsPgnExtractReadsIt) {
  std::string tool = pgn_extract();
  ASSERT_NE(tool, "") << "pgn-extract (Debian pgn-extract) is needed";
  std::string file = std::string(IMPORT_CASES_DIR) + "/games.pgn";
  std::string written = ::testing::TempDir() + "pgn_extract_out.pgn";
  std::string command = tool + " -s --plycount -o '" + written + "' '" + file + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string our_text = read_file(file);
  const std::string their_text = read_file(written);  // the games' views lead into the texts
  PgnFile ours = pgn_read(our_text);
  PgnFile theirs = pgn_read(their_text);
  std::remove(written.c_str());
  ASSERT_EQ(ours.problem, "");
  ASSERT_EQ(theirs.problem, "");
  ASSERT_EQ(ours.games.size(), theirs.games.size());
  ASSERT_EQ(ours.games.size(), 6u);
  for (std::size_t i = 0; i < ours.games.size(); ++i) {
    const PgnGame& a = ours.games[i];
    const PgnGame& b = theirs.games[i];
    EXPECT_EQ(std::to_string(a.plies), b.tag("PlyCount")) << "game " << i + 1;
    EXPECT_EQ(a.plies, b.plies) << "game " << i + 1;
    for (const char* tag : {"Event", "White", "Black", "Result", "Date"}) {
      if (a.has_tag(tag)) {
        EXPECT_EQ(a.tag(tag), b.tag(tag)) << "game " << i + 1 << " " << tag;
      }
    }
    EXPECT_EQ(a.termination, b.termination) << "game " << i + 1;
  }
}

TEST(PgnImport, GradeOfAnEloRoundsHalfAwayFromZero) {
  const std::pair<long, long> cases[] = {{1780, 144}, {1625, 123}, {1629, 124}, {700, 0},
                                         {2200, 200}, {600, -13},  {650, -7},   {0, -93}};
  for (auto [elo, grade] : cases) EXPECT_EQ(grade_of_elo(elo), grade) << elo;
}

}  // namespace
}  // namespace cb::test
