// A game line made by its plan sends the bytes that writing its pieces one by one sends, and
// leaves the print head where they leave it; the records the plan cannot take
// (NULs, "xxx" in a wider result, an output too narrow) go the general way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/report/report_game_line.h"
#include "clubbook/report/report_write.h"
#include "clubbook/testing/report_test_support.h"

namespace cb::test {
namespace {

// A record of the club games table, its fields in the stored order, laid end to end.
struct FieldLayout {
  const char* name;
  int width;
  char type;
};
constexpr FieldLayout kClubRecord[] = {{"PLAYER", 3, 'N'}, {"NAME", 15, 'C'},  {"GAME_NO", 3, 'N'},
                                       {"DATE", 8, 'D'},   {"EVENT", 12, 'C'}, {"WHITE", 12, 'C'},
                                       {"BLACK", 12, 'C'}, {"GRADE", 4, 'N'},  {"RESULT", 3, 'N'},
                                       {"MOVES", 2, 'N'},  {"NOTES", 10, 'C'}};
enum Field {
  kPlayer,
  kName,
  kGameNo,
  kDateField,
  kEvent,
  kWhite,
  kBlack,
  kGrade,
  kResultField,
  kMoves,
  kNotes
};

// The spans point into the record's own bytes, so a copy has spans of its own.
class Record {
 public:
  explicit Record(int result_width = 3) {
    int at = 1;  // after the deletion mark
    for (const FieldLayout& f : kClubRecord) {
      int width = &f == &kClubRecord[kResultField] ? result_width : f.width;
      fields_.push_back({at, width, f.type});
      at += width;
    }
    bytes_.assign(static_cast<std::size_t>(at), ' ');
  }
  FieldSpan span(Field f) const {
    return {bytes_.data() + fields_[f].offset, fields_[f].width, fields_[f].type};
  }
  // The field's bytes: the text, cut or blank padded to the width.
  void set(Field f, const std::string& text) {
    std::string stored = text;
    stored.resize(static_cast<std::size_t>(fields_[f].width), ' ');
    std::memcpy(bytes_.data() + fields_[f].offset, stored.data(), stored.size());
  }
  const std::string& bytes() const { return bytes_; }
  // Another record of the same layout into the same buffer, where the spans point.
  void load(const std::string& bytes) {
    ASSERT_EQ(bytes.size(), bytes_.size());
    std::memcpy(bytes_.data(), bytes.data(), bytes.size());
  }

 private:
  struct Place {
    int offset;
    int width;
    char type;
  };
  std::string bytes_;
  std::vector<Place> fields_;
};

// The game lines of the two analysis reports, as they lay them out.
GameLinePieces club_line(const Record& r, bool printer) {
  using enum GamePieceKind;
  GameLinePieces p = {
      {kField, 1, 0, r.span(kPlayer), {}},  {kDate, 5, 0, r.span(kDateField), {}},
      {kField, -1, 1, r.span(kGameNo), {}}, {kField, -1, 2, r.span(kEvent), {}},
      {kField, -1, 1, r.span(kWhite), {}},  {kField, -1, 1, r.span(kBlack), {}},
      {kField, -1, 1, r.span(kGrade), {}},  {kResult, -1, 2, r.span(kResultField), {}},
      {kField, -1, 5, r.span(kMoves), {}}};
  if (printer) {
    p.push_back({kField, -1, 3, r.span(kName), {}});
    p.push_back({kField, -1, 1, r.span(kNotes), {}});
    p.push_back({kField, -1, 1, r.span(kGrade), {}});
    p.push_back({kMovement, -1, 1, {}, {}});
    p.push_back({kTotal, -1, 1, {}, {}});
  }
  return p;
}

GameLinePieces personal_line(const Record& r, bool printer) {
  using enum GamePieceKind;
  GameLinePieces p = {
      {kDate, 1, 0, r.span(kDateField), {}},      {kField, -1, 1, r.span(kGameNo), {}},
      {kField, -1, 2, r.span(kEvent), {}},        {kField, -1, 1, r.span(kWhite), {}},
      {kField, -1, 1, r.span(kBlack), {}},        {kField, -1, 1, r.span(kGrade), {}},
      {kResult, -1, 2, r.span(kResultField), {}}, {kField, -1, 4, r.span(kMoves), {}}};
  if (printer) {
    p.push_back({kField, -1, 6, r.span(kNotes), {}});
    p.push_back({kField, -1, 1, r.span(kGrade), {}});
    p.push_back({kMovement, -1, 1, {}, {}});
    p.push_back({kTotal, -1, 1, {}, {}});
  }
  return p;
}

struct Stream {
  std::string bytes;
  int planned = 0;  // lines the plan made
};

// The lines of the records one after another, each scored first as the reports score it; the
// stream ends with the write position.
Stream run_lines(const std::vector<std::string>& records, Record& r, const GameLinePieces& pieces,
                 std::int16_t movement, int width, bool with_plan) {
  ScratchReportOutput scratch(width);
  scratch.out().text(2, 7, nullptr, 0);
  ReportState state(scratch.out());
  state.settings.movement = movement;
  GameLinePlan plan(pieces, state.settings);
  Stream out;
  for (const std::string& bytes : records) {
    r.load(bytes);
    GameOutcome outcome = tally_game(state, r.span(kResultField), r.span(kGrade));
    if (with_plan && plan.write(state, outcome)) {
      ++out.planned;
    } else {
      write_game_line(pieces, state, outcome);
    }
  }
  out.bytes = scratch.bytes_and_head();
  return out;
}

// Pieces with no blanks between them, fields out of their stored order and the same field
// twice: each field's bytes must stop where the next piece begins.
GameLinePieces tight_line(const Record& r, bool printer) {
  using enum GamePieceKind;
  GameLinePieces p = {
      {kField, 0, 0, r.span(kPlayer), {}},    {kField, -1, 0, r.span(kMoves), {}},
      {kField, -1, 0, r.span(kName), {}},     {kResult, -1, 0, r.span(kResultField), {}},
      {kDate, -1, 0, r.span(kDateField), {}}, {kField, -1, 0, r.span(kNotes), {}},
      {kField, -1, 0, r.span(kGrade), {}},    {kMovement, -1, 0, {}, {}},
      {kField, -1, 0, r.span(kPlayer), {}},   {kTotal, -1, 0, {}, {}},
      {kField, -1, 0, r.span(kEvent), {}},    {kField, -1, 0, r.span(kMoves), {}}};
  if (printer) p.push_back({kField, -1, 20, r.span(kNotes), {}});
  return p;
}

enum class LineKind { kClub, kPersonal, kTight };

struct Layout {
  const char* name;
  LineKind kind;
  bool printer;
  int width;  // 0 or below: the line's length plus this
  bool fits;  // the line goes into the output's width
};
constexpr Layout kLayouts[] = {
    {"club, printer", LineKind::kClub, true, 132, true},
    {"club, screen", LineKind::kClub, false, 80, true},
    {"personal, printer", LineKind::kPersonal, true, 121, true},
    {"personal, screen", LineKind::kPersonal, false, 80, true},
    {"club, narrow window", LineKind::kClub, true, 100, false},
    {"line ending at the edge", LineKind::kPersonal, false, 0, true},
    {"one column short", LineKind::kPersonal, true, -1, false},
    {"tight", LineKind::kTight, false, 0, true},
    {"tight, notes far on", LineKind::kTight, true, 132, true},
};

// Where the line ends when each field shows its full width.
int line_end(const GameLinePieces& pieces) {
  int end = 0;
  for (const GamePiece& p : pieces) {
    int col = p.col >= 0 ? p.col : end + p.blanks;
    bool number = p.kind == GamePieceKind::kMovement || p.kind == GamePieceKind::kTotal;
    end = col + (number ? 4 : p.kind == GamePieceKind::kDate ? 6 : p.span.width);
  }
  return end;
}

void expect_plan_matches(const std::vector<std::string>& records, Record& r, std::int16_t movement,
                         const std::string& what, int sound_records) {
  for (const Layout& l : kLayouts) {
    GameLinePieces pieces = l.kind == LineKind::kClub       ? club_line(r, l.printer)
                            : l.kind == LineKind::kPersonal ? personal_line(r, l.printer)
                                                            : tight_line(r, l.printer);
    int width = l.width > 0 ? l.width : line_end(pieces) + l.width;
    Stream general = run_lines(records, r, pieces, movement, width, false);
    Stream planned = run_lines(records, r, pieces, movement, width, true);
    EXPECT_EQ(planned.bytes, general.bytes) << what << ", " << l.name;
    // at least the records with no NUL at all; a NUL outside the printed fields may be taken
    if (l.fits) {
      EXPECT_GE(planned.planned, sound_records) << what << ", " << l.name;
    } else {
      EXPECT_EQ(planned.planned, 0) << what << ", " << l.name;
    }
  }
}

Record sound_record() {
  Record r;
  r.set(kPlayer, "  7");
  r.set(kName, "Eve Grant");
  r.set(kGameNo, " 12");
  r.set(kDateField, "19910523");
  r.set(kEvent, "Guildford");
  r.set(kWhite, "Eve Grant");
  r.set(kBlack, "A Norris");
  r.set(kGrade, " 150");
  r.set(kResultField, "1.0");
  r.set(kMoves, "40");
  r.set(kNotes, "mate");
  return r;
}

struct OddRecord {
  const char* name;
  Field field;
  std::string bytes;
  bool sound;  // the plan takes it
};

TEST(GameLinePlanTest, OddRecordsPrintAsThroughTheirPieces) {
  const std::vector<OddRecord> cases = {
      {"sound", kNotes, "mate", true},
      {"blank notes", kNotes, "", true},
      {"blank date", kDateField, "", true},
      {"letters in the date", kDateField, "abcdefgh", true},
      {"blank grade", kGrade, "", true},
      {"negative grade", kGrade, " -40", true},
      {"grade with a point", kGrade, "12.5", true},
      {"a draw", kResultField, "0.5", true},
      {"a loss", kResultField, "0.0", true},
      {"result 2", kResultField, "2.0", true},
      {"negative result", kResultField, "-1", true},
      {"blank result", kResultField, "", true},
      {"letters as result", kResultField, "abc", true},
      {"high bytes in a name", kName, "\xff\x80\xc3 Grant", true},
      {"a control byte", kEvent, "Guild\tford", true},
      {"NUL in the player", kPlayer, std::string("\0 7", 3), false},
      {"NUL in the name", kName, std::string("Eve\0Grant", 9), false},
      {"NUL at the date's start", kDateField,
       std::string("\0"
                   "9910523",
                   8),
       false},
      {"NUL in the date", kDateField,
       std::string("1991\0"
                   "523",
                   8),
       false},
      {"NUL in the event", kEvent, std::string("Guild\0", 6), false},
      {"NUL in the grade", kGrade,
       std::string(" 1\0"
                   "0",
                   4),
       false},
      {"NUL in the result", kResultField,
       std::string("1\0"
                   "0",
                   3),
       false},
      {"NUL in the moves", kMoves, std::string("\0\0", 2), false},
      {"NUL ending the notes", kNotes, std::string("mate\0\0\0\0\0\0", 10), false},
  };
  for (std::int16_t movement : {50, 0, -7, 9999, -9999}) {
    for (const OddRecord& c : cases) {
      Record r = sound_record();
      r.set(c.field, c.bytes);
      // the odd record between two sound ones
      std::string sound = sound_record().bytes();
      std::vector<std::string> records = {sound, r.bytes(), sound};
      expect_plan_matches(records, r, movement,
                          std::string(c.name) + ", movement " + std::to_string(movement),
                          c.sound ? 3 : 2);
    }
  }
}

TEST(GameLinePlanTest, AResultWiderThanTheErrorMarkGoesTheGeneralWayOnAnError) {
  Record r(5);
  r.set(kDateField, "19910523");
  r.set(kGrade, " 100");
  std::vector<std::string> records;
  for (const char* result : {"  1.0", "  2.0", "  0.5", "    x", "  0.0"}) {
    r.set(kResultField, result);
    records.push_back(r.bytes());
  }
  // "  2.0" is an input error; "    x" reads as 0, a loss
  expect_plan_matches(records, r, 50, "result 5 wide", 4);
}

TEST(GameLinePlanTest, RandomRecordsPrintAsThroughTheirPieces) {
  std::mt19937 random(16);
  const char alphabet[] = {'0', '1', '5', '9', ' ', '.', '-', 'x', '\xb0', '\0'};
  for (int round = 0; round < 40; ++round) {
    Record r = sound_record();
    std::vector<std::string> records;
    int sound = 0;
    for (int n = 0; n < 25; ++n) {
      std::string bytes = sound_record().bytes();
      // a few bytes changed, each field's bytes drawn now and then from the alphabet
      int changes = static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        bytes[1 + random() % (bytes.size() - 1)] = alphabet[random() % sizeof alphabet];
      }
      if (bytes.find('\0') == std::string::npos) ++sound;
      records.push_back(bytes);
    }
    auto movement = static_cast<std::int16_t>(static_cast<int>(random() % 400) - 200);
    expect_plan_matches(records, r, movement, "round " + std::to_string(round), sound);
  }
}

// The small whole numbers are written as the general conversion writes them, and no other value
// is taken.
TEST(SmallGradeChars, AreTheGradeCharsOfSmallWholeNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {-0.0,  0.5,  -0.5, 140.25, 1e9,
                                -1e9,  1e15, inf,  -inf,   std::numeric_limits<double>::quiet_NaN(),
                                4e-320};
  // each edge of the four places and of the reach, and one on either side of it
  for (double edge : {0.0, 9.0, 99.0, 999.0, 9999.0, 999999999.0}) {
    for (double near : {edge - 1, edge, edge + 1}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  std::mt19937_64 random(4);
  for (int n = 0; n < 20000; ++n) {
    double magnitude = std::pow(10.0, static_cast<double>(random() % 11));
    auto whole = static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000);
    values.push_back(std::fmod(whole, magnitude));
    values.push_back(whole / 4);
  }
  for (double value : values) {
    char out[4];
    bool taken = small_grade_chars(value, out);
    bool whole_and_small = std::fabs(value) < 1e9 && std::trunc(value) == value;
    EXPECT_EQ(taken, whole_and_small) << value;
    if (taken) {
      EXPECT_EQ(std::string(out, 4), std::string(grade_chars(value))) << value;
    }
  }
}

}  // namespace
}  // namespace cb::test
