// The readers and conversions under the data commands, by tables of cases: CSV rows and their
// quoting, PGN games with every construct (read again by pgn-extract, an independent reader),
// a field's exported text and stored characters both ways, the rating-to-grade formula.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sstream>

#include "clubbook/club/field_values.h"
#include "clubbook/club/import_checks.h"
#include "clubbook/club/import_rows.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/formats/pgn_reader.h"
#include "clubbook/formats/shown_text.h"
#include "clubbook/formats/text_encoding.h"
#include "clubbook/formats/unaccented_letter.h"

namespace cb::test {
namespace {

using Cells = std::vector<std::string>;

// One text with what csv_rows must give for it. rows and lines run in parallel: the test reads
// lines by a row's index, so a new case needs one line number for each expected row.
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
    // The count is asserted, not just expected, because the loop below indexes the expected rows
    // and lines by the position of the read ones. Each case must also expect at least one row, as
    // rows.back() is used after the loop.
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
  // The comma goes in front of a cell only when something has already been written, so the first
  // cell must not be written as empty text; here "plain" keeps the empty second cell from losing
  // its separator.
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + csv_field(cell);
  std::vector<CsvRow> rows = csv_rows(line + "\n");
  // Two of the cells hold line breaks, so more than one row here would mean a break had been taken
  // for the row's end.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells, cells);
  EXPECT_EQ(rows[0].broken, "");
}

// The separator is the header line's most frequent one outside quotes.
TEST(CsvRows, TheSeparatorIsTheHeaderLines) {
  // In "x;y;z",b the two semicolons are inside quotes and count for nothing, so the single comma
  // wins. In a;b,c;d two semicolons beat one comma. A header with no separator, or no header at
  // all, falls back to the comma, and the semicolon in the second line of the tab case has no say.
  const std::pair<const char*, char> cases[] = {
      {"a,b\n1,2\n", ','},        {"a;b;c\n1,5;2;3\n", ';'}, {"a\tb\n1;2\t3\n", '\t'},
      {"\"x;y;z\",b\n", ','},     {"single\n", ','},         {"", ','},
      {"a;b,c;d\n1;2,3;4\n", ';'}};
  for (auto [text, separator] : cases) {
    // The braces matter: with parentheses around std::string(text) this line would declare a
    // function instead of a buffer.
    std::stringbuf in{std::string(text)};
    CsvReader reader(in);
    CsvRow row;
    // The separator is asked for after the first read. What next returns is left aside, because
    // the empty text is one of the cases and only its separator is of interest.
    reader.next(&row);
    EXPECT_EQ(reader.separator(), separator) << text;
  }
  // The separator found in the header holds for the rows after it, and a quoted one stays part of
  // its cell: "1;x";2 is two cells, not three.
  std::stringbuf in{std::string("a;b\n\"1;x\";2\n")};
  CsvReader reader(in);
  CsvRow row;
  ASSERT_TRUE(reader.next(&row));
  ASSERT_TRUE(reader.next(&row));
  EXPECT_EQ(row.cells, (Cells{"1;x", "2"}));
}

// A row longer than the reader's chunk, and rows across the chunks' edges, read whole.
TEST(CsvRows, RowsAcrossChunksReadWhole) {
  std::string long_cell(200000, 'x');
  std::string text = "a,b\n\"" + long_cell + "\",1\n";
  // The number grows from one digit to five, so the rows run from 9 to 13 bytes and the places
  // where a chunk ends shift against them. Each row has a doubled quote, a closing quote and a CR
  // LF, pairs that an edge can split.
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",\"q\"\"\"\r\n";
  std::stringbuf in{text};
  CsvReader reader(in);
  CsvRow row;
  ASSERT_TRUE(reader.next(&row));
  ASSERT_TRUE(reader.next(&row));
  EXPECT_EQ(row.cells, (Cells{long_cell, "1"}));
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(reader.next(&row));
    ASSERT_EQ(row.cells, (Cells{std::to_string(i), "q\""})) << i;
    ASSERT_EQ(row.line, i + 3);
  }
  EXPECT_FALSE(reader.next(&row));
}

// A cell a spreadsheet would run as a formula gets a leading "'", which the import takes away.
TEST(CsvRows, FormulaCellsAreGuardedBothWays) {
  // A text that already begins with "'" and then a formula character gets a second one, so that
  // taking one away gives '=x back. 'plain has no formula character after the mark and is left
  // alone both ways. Where the cell also needs quoting, the guard goes inside the quotes, as in
  // "'=a,b".
  const std::pair<const char*, const char*> cases[] = {{"=SUM(A1)", "'=SUM(A1)"},
                                                       {"+44 1632", "'+44 1632"},
                                                       {"-Rook", "'-Rook"},
                                                       {"@cmd", "'@cmd"},
                                                       {"\tx", "'\tx"},
                                                       {"\rx", "\"'\rx\""},
                                                       {"'=x", "''=x"},
                                                       {"'plain", "'plain"},
                                                       {"a=b", "a=b"},
                                                       {"", ""},
                                                       {"'", "'"},
                                                       {"=a,b", "\"'=a,b\""}};
  for (auto [text, cell] : cases) {
    EXPECT_EQ(csv_text_cell(text), cell) << text;
    std::vector<CsvRow> rows = csv_rows(std::string(cell) + "\n");
    // The empty text is written as nothing, which makes a blank line, and a blank line gives no
    // row; the empty string stands in for its cell.
    std::string read = rows.empty() ? "" : rows[0].cells[0];
    EXPECT_EQ(csv_text_unguarded(read), text) << text;
  }
}

TEST(ShownText, ControlCharactersAreEscaped) {
  // Tab and newline are escaped like the other control characters, while whole UTF-8 characters
  // such as é pass unchanged. The literal with \x9b is split in two because the digits of "31m"
  // would otherwise be read as part of the hex escape.
  const std::pair<const char*, const char*> cases[] = {
      {"plain, é €", "plain, é €"},
      {"\x1b[2J", "\\x1b[2J"},
      {"bell\x07\ttab\n", "bell\\x07\\x09tab\\x0a"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},           // the C1 CSI
      {"\xff\xc3", "\\xff\\xc3"},  // bytes that begin no character
  };
  for (auto [text, shown] : cases) EXPECT_EQ(shown_text(text), shown) << text;
}

TEST(UnaccentedLetter, ClosestLetterWithoutTheAccent) {
  // Only one accent comes off: ǖ gives ü, not u. A result of 0 means there is no plainer letter,
  // as for the signs and for letters of other scripts.
  const std::pair<char32_t, char32_t> cases[] = {
      {U'Ł', U'L'}, {U'ł', U'l'}, {U'ő', U'o'}, {U'Ő', U'O'}, {U'Ș', U'S'},
      {U'ž', U'z'}, {U'Ø', U'O'}, {U'ǖ', U'ü'}, {U'Ā', U'A'}, {U'ę', U'e'},
      {U'€', 0},    {U'™', 0},    {U'中', 0},   {U'Ω', 0}};
  for (auto [letter, plain] : cases) {
    EXPECT_EQ(unaccented_letter(letter), plain) << static_cast<unsigned long>(letter);
  }
}

// Drains the buffer from where it stands to its end, so it can be called once per buffer. Reading
// through the plain streambuf interface tests Utf8Input as any stream would use it.
std::string read_all(std::streambuf& in) {
  return {std::istreambuf_iterator<char>(&in), std::istreambuf_iterator<char>()};
}

TEST(TextEncoding, SpreadsheetEncodingsReadAsUtf8) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
  };
  // Byte 0x80 tells the two single-byte encodings apart: it is the euro sign in cp1252 but the
  // control character U+0080, two bytes in UTF-8, in Latin-1. A byte order mark is dropped only at
  // the very start, where it also overrides the encoding passed in; after the "a" it is kept as
  // text.
  const Case cases[] = {
      {"Ren\xE9 \x80 \x8A", TextEncoding::kCp1252, "René € Š"},
      {"Ren\xE9 \x80", TextEncoding::kLatin1, "René \xC2\x80"},
      {"\xEF\xBB\xBFRen\xC3\xA9", TextEncoding::kCp1252, "René"},  // the mark says UTF-8
      {"\xEF\xBB\xBF", TextEncoding::kUtf8, ""},
      {"a\xEF\xBB\xBF", TextEncoding::kUtf8, "a\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    std::stringbuf raw{c.bytes};
    Utf8Input utf8(raw, c.encoding);
    EXPECT_EQ(read_all(utf8), c.utf8) << c.bytes;
  }
}

// A one-letter word of the name matches a word it begins; order, case, commas and dots do not
// matter; the name's words written together match one word.
TEST(PgnImport, NamesAreFoundWordByWord) {
  struct Case {
    const char* tag;
    const char* player;
    bool found;
  };
  // The one-letter rule works in one direction: the player "A. Merriman" finds the tag "Merriman,
  // Alex", but the tag "Merriman, A." does not satisfy the player "Alex Merriman". Longer words
  // must match whole, so "Merri" finds nothing, and a hyphen does not split a word of the tag. An
  // empty name matches no one.
  const Case cases[] = {
      {"Merriman, Alex", "merriman", true},     {"Merriman, Alex", "Alex Merriman", true},
      {"Merriman, Alex", "A. Merriman", true},  {"Merriman,Alex", "alex merriman", true},
      {"AlexMerriman", "Alex Merriman", true},  {"Merriman, Alexandra", "Alex", false},
      {"Merriman, A.", "Alex Merriman", false}, {"Merriman, Alex", "Merri", false},
      {"Hollis, Frank", "merriman", false},     {"Merriman, Alex", "", false},
      {"Merriman, Alex", "M. A.", true},        {"Alex Merriman-Jones", "Alex Merriman", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tag_names_player(c.tag, c.player), c.found) << c.tag << " / " << c.player;
}

FieldDescriptor field(const char* name, char type, int width, int decimals = 0) {
  FieldDescriptor f;
  // The size limit cuts a name too long for the descriptor's array and still ends it with a zero
  // byte.
  std::snprintf(f.name, sizeof f.name, "%s", name);
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  return f;
}

// exported is the canonical form, not the input again: 14/03/1991 comes back as 1991-03-14. It is
// not looked at when stored is nullptr.
struct ValueCase {
  FieldDescriptor field;
  const char* value;
  const char* stored;  // nullptr when the value is refused
  const char* exported;
};

TEST(FieldValues, BothWays) {
  // Numbers are right-aligned in the width, and the sign and the point take up places: 10.0 needs
  // four and is refused in three. Missing decimals are filled in (1 becomes 1.0), but surplus ones
  // are refused, not rounded.
  const FieldDescriptor result = field("RESULT", 'N', 3, 1), grade = field("GRADE", 'N', 4);
  // Text is left-aligned, and its width counts stored characters, not UTF-8 bytes: René is five
  // bytes in UTF-8 but four in the code page, so two blanks fill the six. Export drops the padding
  // on the right and keeps a leading blank.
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
    // A refused value must come with a reason. Its case has no stored text, so the comparisons
    // below are skipped.
    if (!taken) {
      EXPECT_NE(problem, "") << c.value;
      continue;
    }
    EXPECT_EQ(stored, c.stored) << c.field.name << " " << c.value;
    EXPECT_EQ(exported_value(c.field, stored), c.exported) << c.field.name << " " << c.value;
  }
  EXPECT_EQ(exported_value(grade, "  . "), "");  // no digit: blank
}

// Dates with slashes in each order; two-digit years within the window around 2027 (1947 to
// 2046); YYYY-MM-DD in every order.
TEST(FieldValues, DatesInEachOrder) {
  const FieldDescriptor date = field("DATE", 'D', 8);
  struct Case {
    DateOrder order;
    const char* value;
    const char* stored;  // nullptr: refused
  };
  // Two-digit years turn over between 46 and 47: 04/02/46 is 2046 and 04/02/47 is 1947. Day and
  // month may have one digit but not three, and a year has two or four, so 190 is refused. An
  // order is never swapped to make a date fit: 09/15/1990 read day first is refused.
  const Case cases[] = {
      {DateOrder::kDayFirst, "04/02/27", "20270204"},
      {DateOrder::kDayFirst, "4/2/1990", "19900204"},
      {DateOrder::kDayFirst, "04/02/46", "20460204"},
      {DateOrder::kDayFirst, "04/02/47", "19470204"},
      {DateOrder::kDayFirst, "1990-09-15", "19900915"},
      {DateOrder::kDayFirst, "09/15/1990", nullptr},
      {DateOrder::kDayFirst, "04/02/190", nullptr},
      {DateOrder::kDayFirst, "004/02/1990", nullptr},
      {DateOrder::kDayFirst, "04/02", nullptr},
      {DateOrder::kMonthFirst, "02/04/2027", "20270204"},
      {DateOrder::kMonthFirst, "9/15/90", "19900915"},
      {DateOrder::kMonthFirst, "1990-09-15", "19900915"},
      {DateOrder::kYearFirst, "2027/02/04", "20270204"},
      {DateOrder::kYearFirst, "90/9/15", "19900915"},
      {DateOrder::kYearFirst, "04/02/2027", nullptr},
  };
  for (const Case& c : cases) {
    ValueReading reading;
    reading.date_order = c.order;
    // A fixed year keeps the two-digit cases from changing meaning as the calendar moves on.
    reading.this_year = 2027;
    std::string stored, problem;
    bool taken = stored_value(date, c.value, &stored, &problem, reading);
    EXPECT_EQ(taken, c.stored != nullptr) << c.value << ": " << problem;
    if (taken) {
      EXPECT_EQ(stored, c.stored) << c.value;
    }
  }
  ValueReading reading;
  reading.this_year = 2027;
  std::string stored, problem;
  // The order is left at its default, day first. 15 cannot be a month, but the same text is a
  // valid date month first, and the message then names the option that would read it.
  EXPECT_FALSE(stored_value(date, "09/15/1990", &stored, &problem, reading));
  EXPECT_EQ(problem,
            "not a date (DD/MM/YY, DD/MM/YYYY or YYYY-MM-DD): 09/15/1990 (it is a date with "
            "--date-order mdy)");
}

// A letter the code page lacks is written without its accent and counted; other characters it
// lacks are still refused.
TEST(FieldValues, LettersWithoutTheirAccents) {
  const FieldDescriptor name = field("NAME", 'C', 15);
  FoldedLetters folded;
  ValueReading reading;
  // The counts are gathered in a local that outlives the calls; reading only points to it.
  reading.folded = &folded;
  std::string stored, problem;
  ASSERT_TRUE(stored_value(name, "\xC5\x81ukasz \xC5\x91 \xC5\x81", &stored, &problem, reading));
  EXPECT_EQ(stored, "Lukasz o L     ");
  // count goes up for each letter replaced, while kinds holds each pair once, in order of first
  // appearance: Ł, ő, Ł makes a count of 3 and two kinds, with Ł first.
  EXPECT_EQ(folded.count, 3);
  ASSERT_EQ(folded.kinds.size(), 2u);
  EXPECT_EQ(folded.kinds[0], std::make_pair(std::string("\xC5\x81"), std::string("L")));
  EXPECT_FALSE(stored_value(name, "\xE2\x82\xAC", &stored, &problem, reading));
  EXPECT_EQ(problem, "character U+20AC (\xE2\x82\xAC) is not in code page 437");
}

// The order and widths here fix where a field lies in a record: PLAYER and NAME take 18 bytes
// before GAME_NO. The game number test cuts records at a fixed offset and must change along with
// this list.
std::vector<FieldDescriptor> game_fields() {
  return {field("PLAYER", 'N', 3), field("NAME", 'C', 15), field("GAME_NO", 'N', 3),
          field("DATE", 'D', 8),   field("GRADE", 'N', 4), field("RESULT", 'N', 3, 1)};
}

// Makes the same text for the same arguments, which the digest comparisons need. The days run from
// 10 to 28, valid in both months used. A changed row gets a grade one higher, still three digits,
// so only its content differs, not its length or the row count; the default of -1 changes no row.
std::string season_text(int rows, int changed_row = -1) {
  std::string text = "PLAYER,NAME,DATE,GRADE,RESULT\n";
  for (int i = 0; i < rows; ++i) {
    text += std::to_string(1 + i % 90) + ",P" + std::to_string(1 + i % 90) + ",1990-" +
            (i % 2 ? "09-" : "10-") + std::to_string(10 + i % 19) + "," +
            std::to_string(100 + i % 97 + (i == changed_row ? 1 : 0)) + ",1\n";
  }
  return text;
}

// The sound records go to the writer in chunks; a second reading hands on only the chunks whose
// digests match the first reading's, and stops at the first that does not.
TEST(ImportReading, ChunksGoOnOnlyAsTheyWereChecked) {
  std::vector<FieldDescriptor> fields = game_fields();
  TableFacts facts;
  facts.table = "CHESS2.DBF";
  facts.club = true;
  ImportSettings settings;
  settings.this_year = 2027;
  settings.duplicates_allowed = true;
  // Five records more than one full chunk, so that there is a second, short chunk to check.
  int rows = static_cast<int>(kImportChunkRecords) + 5;
  std::vector<std::uint64_t> digests;
  std::vector<std::size_t> chunks;
  // With match false a reading fills digests; with match true it is held against them. The vector
  // is shared by all the calls, so the reading without match has to come first. chunks is emptied
  // each time and shows what that one reading handed on.
  auto read = [&](const std::string& text, bool match) {
    chunks.clear();
    ImportReading reading{fields,
                          facts,
                          settings,
                          [](const RowProblem& p) { ADD_FAILURE() << p.what; },
                          [&](const std::vector<std::string>& records) {
                            chunks.push_back(records.size());
                            // Returning true tells the reading to go on with the next chunk.
                            return true;
                          },
                          &digests,
                          match};
    std::stringbuf in{text};
    return read_import(in, reading);
  };
  ImportOutcome first = read(season_text(rows), false);
  EXPECT_EQ(first.records, rows);
  EXPECT_FALSE(first.stopped);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{kImportChunkRecords, 5}));
  EXPECT_EQ(digests.size(), 2u);
  ImportOutcome same = read(season_text(rows), true);
  EXPECT_FALSE(same.stopped);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{kImportChunkRecords, 5}));
  // Row rows - 2 lies among the last five, so the first chunk still matches and is handed on, and
  // the second is held back.
  ImportOutcome changed = read(season_text(rows, rows - 2), true);
  EXPECT_TRUE(changed.stopped);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{kImportChunkRecords}));
  // The extra row makes the last chunk six records instead of five, so its digest no longer
  // matches.
  ImportOutcome longer = read(season_text(rows) + "1,P1,1991-01-01,100,1\n", true);
  EXPECT_TRUE(longer.stopped);
  // Here the single chunk matches, but a digest is left over at the end of the text, and that
  // stops the reading as well.
  ImportOutcome shorter = read(season_text(static_cast<int>(kImportChunkRecords)), true);
  EXPECT_TRUE(shorter.stopped);
}

// A blank GAME_NO is the player's next (club games) or the table's next (personal games), after
// the table's numbers and the file's own; past 999 there is none.
TEST(ImportReading, BlankGameNumbersAreGivenTheNext) {
  std::vector<FieldDescriptor> fields = game_fields();
  TableFacts facts;
  facts.table = "CHESS2.DBF";
  facts.club = true;
  facts.last_game_no = {{1, 997}, {2, 5}};
  ImportSettings settings;
  settings.this_year = 2027;
  std::vector<std::string> problems, numbers;
  ImportReading reading{
      fields, facts, settings,
      [&](const RowProblem& p) {
        problems.push_back(std::to_string(p.line) + ": " + p.field + ": " + p.what);
      },
      [&](const std::vector<std::string>& records) {
        // GAME_NO starts at offset 19: one leading byte of the record, then 3 for PLAYER and 15
        // for NAME.
        for (const std::string& r : records) numbers.push_back(r.substr(19, 3));
        return true;
      }};
  std::stringbuf in{
      std::string("PLAYER,NAME,GAME_NO,DATE,GRADE,RESULT\n"
                  "1,A,,1990-01-01,100,1\n2,B,,1990-01-01,100,1\n2,B,9,1990-01-02,100,1\n"
                  "2,B,,1990-01-03,100,1\n1,A,,1990-01-04,100,1\n3,C,,1990-01-05,100,1\n"
                  "1,A,,1990-01-06,100,1\n")};
  read_import(in, reading);
  EXPECT_EQ(problems,
            (std::vector<std::string>{"8: GAME_NO: blank, and no number is left after 999"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{})) << "nothing is handed on after a problem";
  // The same reading is used again, and its callbacks append to these vectors, so the old problem
  // has to go first. The numbers start afresh from the facts: player 1 gets 998 again.
  problems.clear();
  std::stringbuf sound{
      std::string("PLAYER,NAME,GAME_NO,DATE,GRADE,RESULT\n"
                  "1,A,,1990-01-01,100,1\n2,B,,1990-01-01,100,1\n2,B,9,1990-01-02,100,1\n"
                  "2,B,,1990-01-03,100,1\n1,A,,1990-01-04,100,1\n3,C,,1990-01-05,100,1\n")};
  read_import(sound, reading);
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(numbers, (std::vector<std::string>{"998", "  6", "  9", " 10", "999", "  1"}));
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
  // Plies count the main line only: e4 (1. d4 d5 (1... Nf6 2. c4)) 1... e5 $1 2. Nf3!? is 3, since
  // variations, move numbers, $ codes and !? add nothing. Comment marks inside another comment are
  // plain text, and a result inside a variation does not end the game. Without a result the next
  // tag section ends it, and the termination is empty.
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
    // Asserted because the checks below take games[0]; every case must hold at least one game.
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
    // A problem leaves no games at all, not even the moves read before it.
    EXPECT_TRUE(file.games.empty()) << c.text;
  }
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the first of the two paths that can be opened, or an empty string when neither can; the
// caller has to check for that.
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
  // Without the tool the test fails; it is not skipped.
  ASSERT_NE(tool, "") << "pgn-extract (Debian pgn-extract) is needed";
  std::string file = std::string(IMPORT_CASES_DIR) + "/games.pgn";
  std::string written = ::testing::TempDir() + "pgn_extract_out.pgn";
  // --plycount makes the tool add a PlyCount tag to each game, which the loop below compares with
  // our own count.
  std::string command = tool + " -s --plycount -o '" + written + "' '" + file + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string our_text = read_file(file);
  const std::string their_text = read_file(written);  // the games' views lead into the texts
  PgnFile ours = pgn_read(our_text);
  PgnFile theirs = pgn_read(their_text);
  // Removed once its text is in memory and before the assertions, any of which could leave the
  // test early with the file still there.
  std::remove(written.c_str());
  ASSERT_EQ(ours.problem, "");
  ASSERT_EQ(theirs.problem, "");
  ASSERT_EQ(ours.games.size(), theirs.games.size());
  ASSERT_EQ(ours.games.size(), 6u);
  for (std::size_t i = 0; i < ours.games.size(); ++i) {
    const PgnGame& a = ours.games[i];
    const PgnGame& b = theirs.games[i];
    // Two separate checks: our count against the tool's own PlyCount, then against our reader's
    // count on the tool's rewritten text.
    EXPECT_EQ(std::to_string(a.plies), b.tag("PlyCount")) << "game " << i + 1;
    EXPECT_EQ(a.plies, b.plies) << "game " << i + 1;
    for (const char* tag : {"Event", "White", "Black", "Result", "Date"}) {
      // Only tags the test file itself has are compared, so one that appears just in the tool's
      // output is no failure.
      if (a.has_tag(tag)) {
        EXPECT_EQ(a.tag(tag), b.tag(tag)) << "game " << i + 1 << " " << tag;
      }
    }
    EXPECT_EQ(a.termination, b.termination) << "game " << i + 1;
  }
}

TEST(PgnImport, GradeOfAnEloRoundsHalfAwayFromZero) {
  // The cases fit (elo - 700) / 7.5: 1780 gives 1080 / 7.5 = 144, and 1629 gives 123.87, so 124.
  // Below 700 the grade is negative and is not cut off at zero: 650 gives -6.67, so -7.
  const std::pair<long, long> cases[] = {{1780, 144}, {1625, 123}, {1629, 124}, {700, 0},
                                         {2200, 200}, {600, -13},  {650, -7},   {0, -93}};
  for (auto [elo, grade] : cases) EXPECT_EQ(grade_of_elo(elo), grade) << elo;
}

}  // namespace
}  // namespace cb::test
