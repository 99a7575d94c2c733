/*
 * Holds the compiler and runner of expressions to their failure behaviour: the numbers and texts
 * they report, and the -1 or null they return. The inputs are texts that are wrong or just within
 * a limit, sound code whose data or size makes it fail at run time, and blocks assembled by hand
 * with CodeBuilder. The tests share the fixture's error recorder, which gathers reports until it
 * is cleared, so a test with several failing inputs clears it between them.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_table.h"
#include "clubbook/expr/tests/expr_fixture.h"

namespace cb::testing {
namespace {

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct CompileErrorCase {
  std::string text;
  std::vector<int> numbers;
};

// The whole list of numbers is compared, order included. An unknown field such as NOFIELD draws
// two reports, 270 and then 580, while the eleven-letter ABCDEFGHIJK draws 580 alone.
TEST_F(ExprTest, CompileErrorsAreReportedAndFail) {
  const CompileErrorCase cases[] = {
      {"", {580}},
      {"1 +", {580}},
      {"*2", {580}},
      {"-PLAYER", {575}},
      {"1 2", {575}},
      {"NAME .NOT. WON", {575}},
      {"(1+2", {560}},
      {"STR(", {560}},
      {"STR(1,", {560}},
      {"STR(1", {520}},
      {"STR(1 2)", {575}},
      {"STR(1,2,3,4)", {595}},
      {"SUBSTR('a')", {595}},
      {"DATE(1)", {595}},
      {"STR()", {595}},
      {"FOO(1)", {570}},
      {"DAT()", {570}},
      {"SUBSTRING('abc', 1)", {570}},
      {"'abc", {590}},
      {"'abc\"", {590}},
      {"1 + 'a'", {550}},
      {".NOT. 1", {550}},
      {"DTOS(1)", {550}},
      {"IIF(1, 2, 3)", {550}},
      {"NOSUCH->PLAYER", {500}},
      {"CHESS1->PLAYER", {270, 580}},
      {"ABCDEFGHIJK", {580}},
      {"PLAYER.AND.WON", {580}},
      {"NOFIELD", {270, 580}},
      {"CHESS2->", {580}},
      {"'" + std::string(900, 'x') + "'", {540}},
      {repeated("(", 65) + "1" + repeated(")", 65), {540}},
      {repeated("1+(", 18) + "1" + repeated(")", 18), {540}},
      {"1 = 1 +", {580}},
  };
  for (const CompileErrorCase& c : cases) {
    errors_.clear();
    // These three bytes are a marker: a compilation that fails must not touch the caller's block,
    // so they have to come back unchanged.
    ExprCode code = {1, 2, 3};
    EXPECT_EQ(expr_compile(c.text, &code), -1) << c.text;
    EXPECT_EQ(code, (ExprCode{1, 2, 3})) << "the block is left alone: " << c.text;
    EXPECT_EQ(error_numbers(), c.numbers) << c.text;
  }
}

// Three BIG fields of 250 bytes and 249 letters make 999 bytes, which with the terminator fill the
// 1000 bytes that SetUp gives to expr_init.
TEST_F(ExprTest, AResultMayFillTheWorkAreaButForItsTerminator) {
  Evaluated r = run("BIG+BIG+BIG+'" + std::string(249, 'x') + "'");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.bytes.size(), 999u);
}

// The accepted side of limits whose refused side stands among the compile errors. With 17 levels
// of 1+( the sum is 17 + 1 = 18; an 18th level reports 540.
TEST_F(ExprTest, TheDeepestAcceptedNestingCompiles) {
  EXPECT_EQ(run(repeated("(", 63) + "1" + repeated(")", 63)).number(), 1);
  EXPECT_EQ(run(repeated("1+(", 17) + "1" + repeated(")", 17)).number(), 18);
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ExprTest, CodeMayTake872BytesWithItsSourceText) {
  // A head of 438 bytes (the 431 characters, their terminator, three words), 432 of constant
  // and the end word.
  ExprCode code;
  // Each further x costs two bytes, one in the source text and one in the constant. With the blank
  // after the closing quote, 428 of them give exactly 872, and 429 would need 874.
  EXPECT_EQ(expr_compile("'" + std::string(428, 'x') + "' ", &code), 872);
  EXPECT_EQ(expr_compile("'" + std::string(429, 'x') + "' ", &code), -1);
  EXPECT_EQ(error_numbers(), (std::vector<int>{540}));
}

TEST_F(ExprTest, ErrorsNameTheExpression) {
  run("1 +");
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].texts, (std::vector<std::string>{"1 +"}));

  errors_.clear();
  run("1 + 'a'");
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].texts,
            (std::vector<std::string>{"Expression:", "1 + 'a'", "", "Function:", "+"}));

  errors_.clear();
  run("SUBSTR('a')");
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].texts,
            (std::vector<std::string>{"Expression", "SUBSTR('a')", "Function", "SUBSTR"}));

  errors_.clear();
  run("NOFIELD");
  ASSERT_EQ(errors_.errors().size(), 2u);
  EXPECT_EQ(errors_.errors()[0].texts, (std::vector<std::string>{"NOFIELD"}));
}

struct RunErrorCase {
  std::string text;
  int number;
  std::string extra;
};

// Every code is run in all three forms, so three reports are due. The run of 'abc' beforehand sets
// the last result to type C and length 3, and the failures must leave both as they were. Eight STR
// results of 128 bytes come to 1024, more than the work area of 1000.
TEST_F(ExprTest, RunErrorsLeaveNoResultAndKeepTheLastResult) {
  const RunErrorCase cases[] = {
      {"STOD('19910231')", 515, "19910231"},
      {"STOD('        ')", 515, "        "},
      {"CTOD('  /  /  ')", 515, "  /  /  "},
      {"CTOD('02/30/91') + 1", 515, "02/30/91"},
      {repeated("STR(1,128)+", 7) + "STR(1,128)", 540, ""},
      {"BIG+BIG+BIG+BIG", 540, ""},  // fits, but leaves no byte for the terminator
      {"BIG+BIG+BIG+BIG+'x'", 540, ""},
      {"UPPER(BIG+BIG+BIG+BIG)", 540, ""},
  };
  for (const RunErrorCase& c : cases) {
    ASSERT_TRUE(run("'abc'").ok);
    errors_.clear();
    ExprCode code;
    // Compiling has to succeed here, so that the errors counted below come from running.
    ASSERT_GT(expr_compile(c.text, &code), 0) << c.text;
    EXPECT_EQ(e4vary(code), nullptr) << c.text;
    EXPECT_EQ(expr_value(code), nullptr) << c.text;
    EXPECT_EQ(expr_sort_key(code), nullptr) << c.text;
    ASSERT_EQ(errors_.errors().size(), 3u) << c.text;
    EXPECT_EQ(errors_.errors()[0].number, c.number) << c.text;
    EXPECT_EQ(errors_.errors()[0].texts[0], c.extra.empty() ? c.text : c.extra) << c.text;
    EXPECT_EQ(expr_result_type(), 'C');
    EXPECT_EQ(expr_result_length(), 3);
  }
}

TEST_F(ExprTest, RunOfAFieldOfATableNoLongerThereFails) {
  ExprCode code;
  ASSERT_GT(expr_compile("NAME", &code), 0);
  // The code outlives the tables it was compiled against, so e4vary itself has to notice that they
  // are gone.
  expr_set_tables(nullptr);
  EXPECT_EQ(e4vary(code), nullptr);
  EXPECT_EQ(error_numbers(), (std::vector<int>{500}));
}

// Hand-built code, as a damaged or foreign block would be.
class CodeBuilder {
 public:
  // Writes the head: the constant's code, the length with the terminator, the text, and a last
  // word of -1. In compiled code that reads a field, that word holds the table's reference
  // instead.
  explicit CodeBuilder(const char* text) {
    word(kCharacterConstant);
    word(static_cast<std::int16_t>(std::strlen(text) + 1));
    bytes_.insert(bytes_.end(), text, text + std::strlen(text) + 1);
    word(-1);
  }
  CodeBuilder& word(std::int16_t w) {
    unsigned char b[2];
    std::memcpy(b, &w, 2);
    bytes_.insert(bytes_.end(), b, b + 2);
    return *this;
  }
  // Unlike the text in the head, this constant has no terminator, and its length counts the
  // characters alone.
  CodeBuilder& text(std::string_view t) {
    word(kCharacterConstant);
    word(static_cast<std::int16_t>(t.size()));
    bytes_.insert(bytes_.end(), t.begin(), t.end());
    return *this;
  }
  CodeBuilder& number(double v) {
    word(kNumberConstant);
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    bytes_.insert(bytes_.end(), b, b + 8);
    return *this;
  }
  ExprCode code() const { return bytes_; }
  // The instructions after the head.
  std::vector<unsigned char> instructions(int head) const {
    return {bytes_.begin() + head, bytes_.end()};
  }

 private:
  ExprCode bytes_;
};

TEST_F(ExprTest, CompiledBlockHoldsTextTableAndPostfixCode) {
  ExprCode code;
  // The 37 bytes are a head of 10 characters, a terminator and three words (17), then 6 for the
  // field, 10 for the number, 2 for the operator and 2 for the end word.
  ASSERT_EQ(expr_compile("PLAYER = 5", &code), 37);
  CodeBuilder expected("PLAYER = 5");
  ExprCode head = expected.code();
  write_word(head.data() + head.size() - 2, static_cast<std::int16_t>(games_));
  // An empty text makes a head of 7 bytes (two words, the terminator, one word), which
  // instructions(7) drops again.
  ExprCode instructions = CodeBuilder("")
                              .word(kNumericFieldAsNumber)
                              .word(0)
                              .word(static_cast<std::int16_t>(games_))
                              .number(5)
                              .word(static_cast<std::int16_t>(op_index("=") + 1))
                              .word(kEndWord)
                              .instructions(7);
  head.insert(head.end(), instructions.begin(), instructions.end());
  EXPECT_EQ(code, head);
}

TEST_F(ExprTest, TypeCheckFindsAnInconsistentOperandCount) {
  CodeBuilder b("x");
  int head = static_cast<int>(b.code().size());
  b.number(1).number(2).word(kEndWord);
  std::vector<unsigned char> instructions = b.instructions(head);
  EXPECT_EQ(e4type_check(instructions.data(), static_cast<int>(instructions.size()), "1 2"), -1);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].number, 950);
  EXPECT_EQ(errors_.errors()[0].texts, (std::vector<std::string>{"e4type_check", "1 2"}));
}

TEST_F(ExprTest, TypeCheckChoosesTheOverloadAndTheFieldKinds) {
  CodeBuilder b("x");
  int head = static_cast<int>(b.code().size());
  // The field starts out read as text and the operator as the first overload of =, so that
  // e4type_check can be seen to rewrite both in place.
  b.word(kNumericFieldAsText).word(0).word(static_cast<std::int16_t>(games_));
  b.number(5).word(static_cast<std::int16_t>(op_index("="))).word(kEndWord);
  std::vector<unsigned char> code = b.instructions(head);
  EXPECT_EQ(e4type_check(code.data(), static_cast<int>(code.size()), "PLAYER = 5"), 'L');
  EXPECT_EQ(read_word(code.data()), kNumericFieldAsNumber);
  EXPECT_EQ(read_word(code.data() + 6 + 10), op_index("=") + 1);  // the N, N overload
}

TEST_F(ExprTest, RunFindsALengthDiscrepancy) {
  CodeBuilder b("1 2");
  b.number(1).number(2).word(kEndWord);
  EXPECT_EQ(e4vary(b.code()), nullptr);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].number, 950);
  EXPECT_EQ(errors_.errors()[0].texts,
            (std::vector<std::string>{"e4vary: Return Length Discrepency"}));
}

TEST_F(ExprTest, RunRefusesMoreThanNineteenPendingValues) {
  CodeBuilder b("many");
  // Twenty numbers take only 160 bytes, so it is the count of values, not the size of the work
  // area, that brings the 540.
  for (int i = 0; i < 20; ++i) b.number(i);
  b.word(kEndWord);
  EXPECT_EQ(e4vary(b.code()), nullptr);
  EXPECT_EQ(error_numbers(), (std::vector<int>{540}));
}

TEST_F(ExprTest, RunRefusesDamagedCode) {
  ExprCode good;
  ASSERT_GT(expr_compile("1 + 2", &good), 0);
  // Three bytes end inside the head's length word. Dropping seven takes away the end word, the
  // operator and three bytes of the second number.
  std::vector<ExprCode> damaged = {
      {},
      ExprCode(good.begin(), good.begin() + 3),
      ExprCode(good.begin(), good.end() - 2),  // no end word
      ExprCode(good.begin(), good.end() - 7),  // a number cut short
  };
  CodeBuilder b("'a' + 1");  // the number overload of "+" over a text and a number
  b.text("a").number(1).word(static_cast<std::int16_t>(op_index("+"))).word(kEndWord);
  damaged.push_back(b.code());
  CodeBuilder out_of_table("?");
  out_of_table.word(999).word(kEndWord);
  damaged.push_back(out_of_table.code());
  for (const ExprCode& code : damaged) {
    errors_.clear();
    EXPECT_EQ(e4vary(code), nullptr);
    EXPECT_EQ(error_numbers(), (std::vector<int>{950}));
  }
}

}  // namespace
}  // namespace cb::testing
