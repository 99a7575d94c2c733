/*
 * Checks what expressions evaluate to once compiled and run: numbers, logical values, text and
 * dates, with fields of the fixture's records among the operands. Lists of cases go through the
 * fixture's run, which gives the raw result, or through value, which shows dates as eight
 * characters. A test that changes a field, the deletion mark or the selected table does so before
 * evaluating the expression that depends on it.
 */
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/expr_fixture.h"
#include "clubbook/platform/platform.h"

namespace cb::testing {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

// Equal priorities group from the left, powers too: 10-4-3 is (10-4)-3 = 3 and 2^3^2 is (2^3)^2 =
// 64. What follows an unmatched closing bracket is passed over, and 1.5.5 reads as 1.5.
TEST_F(ExprTest, ArithmeticGroupsFromTheLeftByPriority) {
  const NumberCase cases[] = {
      {"10-4-3", 3},
      {"2^3^2", 64},
      {"2**3**2", 64},
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"-5+2", -3},
      {"3--2", 5},
      {"7/2", 3.5},
      {"8/2/2", 2},
      {"2*3^2", 18},
      {" ( 1 + 2 ) ", 3},
      {"+4", 4},
      {"1.5.5", 1.5},
      {"PLAYER * 2", 24},
      {"SCORE + 1", 2.5},
      {"VAL('  12.5abc')", 12.5},
      {"VAL('')", 0},
      {"1+2)ignored", 3},
      {"RECC()", 42},
      {"RECCOUNT()", 42},
      {"RECNO()", 7},
      {"RECN ( )", 7},
      {"DAY(DATE)", 23},
      {"MONTH(DATE)", 5},
      {"YEAR(DATE)", 1991},
      {"YEAR(STOD('19910523'))", 1991},
      {"STOD('19910601') - STOD('19910523')", 9},
      {"IIF(1 > 2, 1, 2)", 2},
  };
  tables_.set_position(games_, 7, 42);
  for (const NumberCase& c : cases) {
    Evaluated r = run(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'N') << c.text;
    // Exact comparison works because the expected values are whole numbers or end in .5, which a
    // double holds without rounding.
    EXPECT_EQ(r.number(), c.value) << c.text;
  }
  EXPECT_TRUE(errors_.errors().empty());
}

struct LogicalCase {
  const char* text;
  int value;
};

// Text is equal when the left side begins with the whole right side, so 'ABC' = 'AB' holds and
// 'AB' = 'ABC' does not. .NOT. binds more loosely than .AND., so .NOT. .F. .AND. .F. negates a
// false value and gives 1, while the bracketed form gives 0.
TEST_F(ExprTest, ComparisonsAndLogicalOperators) {
  const LogicalCase cases[] = {
      {"'ABC' = 'AB'", 1},
      {"'AB' = 'ABC'", 0},
      {"'AB' < 'ABC'", 1},
      {"'B' > 'ABC'", 1},
      {"'AB' >= 'ABC'", 0},
      {"'ABD' <= 'ABC'", 0},
      {"1 # 2", 1},
      {"1 <> 1", 0},
      {"'a' <> 'b'", 1},
      {"3 >= 3", 1},
      {"2 <= 1", 0},
      {".T. = .TRUE.", 1},
      {".t. # .F.", 1},
      {".FALSE. = .f.", 1},
      {"'BC' $ 'ABCD'", 1},
      {"'BD' $ 'ABCD'", 0},
      {"'' $ 'AB'", 1},
      {".T. .AND. .F.", 0},
      {".T. .OR. .F.", 1},
      {".NOT. .F.", 1},
      {".NOT. .F. .AND. .F.", 1},
      {".F. .AND. .NOT. .F.", 1},
      {"(.NOT. .F.) .AND. .F.", 0},
      {"PLAYER = 12", 1},
      {"PLAYER = 5.AND.WON", 0},
      {"PLAYER = 12.AND.WON", 1},
      {"WON", 1},
      {"NAME = 'Smith'", 1},
      {"DATE = STOD('19910523')", 1},
      {"DATE < DATE()", 1},
      {"DATE = CTOD('05/23/91')", 1},
      {"STOD('19910523') + 1 > DATE", 1},
      {"DELETED()", 0},
      {"DELE()", 0},
      {"IIF(WON, .F., .T.)", 0},
      {"CHESS1->OPTION = 1", 1},
      {"chess1->option > PLAYER", 0},
  };
  for (const LogicalCase& c : cases) {
    Evaluated r = run(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'L') << c.text;
    EXPECT_EQ(r.logical() != 0, c.value != 0) << c.text;
  }
  EXPECT_TRUE(errors_.errors().empty());
}

// The sign of the comparison is passed on, so a true result need not be 1. Code that reads a
// logical result must test for not zero, as the cases above do.
TEST_F(ExprTest, NotEqualGivesTheComparisonResultItself) {
  EXPECT_EQ(run("'A' # 'B'").logical(), -1);
  EXPECT_EQ(run("2 # 1").logical(), 1);
}

TEST_F(ExprTest, LogicalFieldIsTrueForYAndT) {
  const char* marks[] = {"Y", "y", "T", "t", "N", "F", " ", "?"};
  for (const char* mark : marks) {
    tables_.set(games_, "WON", mark);
    bool expected = std::strchr("YyTt", mark[0]) != nullptr;
    EXPECT_EQ(run("WON").logical(), expected ? 1 : 0) << mark;
  }
}

TEST_F(ExprTest, DeletedAndDelReadTheDeletionMark) {
  tables_.set_deleted(games_, true);
  EXPECT_EQ(run("DELETED()").logical(), 1);
  EXPECT_EQ(run("DEL()").bytes, "*");
  EXPECT_EQ(run("DEL()").type, 'C');
  tables_.set_deleted(games_, false);
  EXPECT_EQ(run("DEL()").bytes, " ");
}

// The table is bound when the code is compiled. Code made while the options table was selected
// still reads that table's mark after games is selected, whereas run compiles afresh and sees the
// games record, which is not deleted.
TEST_F(ExprTest, FunctionsOfTheTableReferToTheTableSelectedAtCompile) {
  tables_.set_deleted(options_, true);
  tables_.select_table(options_);
  ExprCode code;
  ASSERT_GT(expr_compile("DELETED()", &code), 0);
  tables_.select_table(games_);
  EXPECT_EQ(run("DELETED()").logical(), 0);
  const char* result = e4vary(code);
  ASSERT_NE(result, nullptr);
  std::int16_t flag;
  std::memcpy(&flag, result, sizeof flag);
  EXPECT_EQ(flag, 1);
}

struct TextCase {
  const char* text;
  std::string value;
};

TEST_F(ExprTest, TextOperatorsAndFunctions) {
  const TextCase cases[] = {
      {"'ab ' - 'cd'", "abcd "},
      {"'ab' + 'cd'", "abcd"},
      {"NAME - '!'", "Smith!     "},
      {"NAME + '!'", "Smith     !"},
      {"UPPER('aBc1z')", "ABC1Z"},
      {"STR(3.14159)", "         3"},
      {"STR(3.14159, 6, 2)", "  3.14"},
      {"STR(2.5, 3)", "  2"},
      {"STR(-1.5, 5.9, 1.9)", " -1.5"},
      {"STR(PLAYER, 3)", " 12"},
      {"SUBSTR('ABCDE', 2, 3)", "BCD"},
      {"SUBS('ABCDE', 4)", "DE"},
      {"SUBSTR('ABC', 4, 1)", ""},
      {"SUBSTR('ABC', 9, 1)", ""},
      {"SUBSTR('ABC', 0, 2)", "AB"},
      {"SUBSTR('ABC', 2, -1)", ""},
      {"SUBSTR(NAME, 1, 3)", "Smi"},
      {"DTOS(STOD('19910523'))", "19910523"},
      {"DTOS(DATE)", "19910523"},
      {"DTOS(DATE + 9)", "19910601"},
      {"DTOC(STOD('19910523'))", "05/23/91"},
      {"DTOC(DATE)", "05/23/91"},
      {"IIF(.T., 'yes', 'no')", "yes"},
      {"IIF(.F., 'yes', 'no')", "no"},
      {"\"dq\" + 'sq'", "dqsq"},
      {"'a\"b'", "a\"b"},
      {"NAME", "Smith     "},
  };
  for (const TextCase& c : cases) {
    Evaluated r = run(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'C') << c.text;
    EXPECT_EQ(r.bytes, c.value) << c.text;
  }
  EXPECT_TRUE(errors_.errors().empty());
}

// Month ends are crossed both ways: 28 February 1991 plus 1 is 1 March, and 23 May less 23 days is
// 30 April.
TEST_F(ExprTest, DateArithmeticGivesDateNumbersShownAsStoredDates) {
  const TextCase cases[] = {
      {"STOD('19910523') + 1", "19910524"},
      {"1 + STOD('19910228')", "19910301"},
      {"STOD('19910523') - 23", "19910430"},
      {"CTOD('05/23/91')", "19910523"},
      {"DATE + 0", "19910523"},
      {"IIF(.F., DATE, STOD('19920229'))", "19920229"},
  };
  for (const TextCase& c : cases) {
    Evaluated r = value(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.type, 'D') << c.text;
    EXPECT_EQ(r.bytes, c.value) << c.text;
  }
}

// A numeric field on its own keeps its characters and has type n, not N. SCORE has six characters
// and two decimals, so the point belongs at index 6 - 2 - 1 = 3, where it replaces the comma.
TEST_F(ExprTest, FieldsAloneAreReadAsText) {
  Evaluated player = run("PLAYER");
  EXPECT_EQ(player.type, 'n');
  EXPECT_EQ(player.bytes, "  12");
  Evaluated date = run("DATE");
  EXPECT_EQ(date.type, 'D');
  EXPECT_EQ(date.bytes, "19910523");
  tables_.set(games_, "SCORE", "  1,50");  // the point goes where the decimals say
  EXPECT_EQ(run("SCORE").bytes, "  1.50");
}

// The length stays that of the field, 4, although the result holds a double of eight bytes. The
// test therefore copies sizeof number itself: run would keep four bytes, and Evaluated::number
// gives 0 for so few.
TEST_F(ExprTest, ValueTurnsANumericFieldIntoADoubleKeepingTheLength) {
  ExprCode code;
  ASSERT_GT(expr_compile("PLAYER", &code), 0);
  const char* result = expr_value(code);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(expr_result_type(), 'N');
  EXPECT_EQ(expr_result_length(), 4);
  double number;
  std::memcpy(&number, result, sizeof number);
  EXPECT_EQ(number, 12);
}

// A blank date has to sort after the last real date, yet come out blank again as text and have day
// 0.
TEST_F(ExprTest, BlankDateFieldComparesAboveEveryDate) {
  tables_.set(games_, "DATE", "");
  EXPECT_EQ(run("DATE > STOD('99991231')").logical(), 1);
  EXPECT_EQ(run("DATE > DATE()").logical(), 1);
  EXPECT_EQ(value("DATE + 0").bytes, "        ");
  EXPECT_EQ(run("DAY(DATE)").number(), 0);
  EXPECT_EQ(run("DTOC(DATE)").bytes, "  /  /  ");
}

TEST_F(ExprTest, DateAndTimeReadTheClock) {
  // The clock is read on both sides of the evaluations, and the date and the hour are compared
  // only if they did not change in between, so that midnight or a new hour does not fail the test.
  std::tm before = platform_local_time();
  std::string today = expr_evaluate_text("date()");
  std::string time = expr_evaluate_text("time()");
  std::tm after = platform_local_time();
  EXPECT_EQ(expr_result_type(), 'C');
  ASSERT_EQ(today.size(), 8u);
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(std::isdigit(time[i])) << time;
  if (before.tm_mday == after.tm_mday) {
    char expected[9] = {};
    long_to_text(before.tm_year + 1900, expected, -4);
    long_to_text(before.tm_mon + 1, expected + 4, -2);
    long_to_text(before.tm_mday, expected + 6, -2);
    EXPECT_EQ(today, expected);
  }
  if (before.tm_hour == after.tm_hour) {
    EXPECT_EQ(std::stoi(time.substr(0, 2)), before.tm_hour);
  }
}

// What follows the name decides: with a bracket, even after a blank, it is the function. Its date
// has type d, where the stored one has D.
TEST_F(ExprTest, DateNamesAFieldAndDateCallsTheFunction) {
  EXPECT_EQ(run("DATE").type, 'D');
  EXPECT_EQ(run("DATE()").type, 'd');
  EXPECT_EQ(run("date ()").type, 'd');
}

TEST_F(ExprTest, EvaluateTextGivesTheValueForm) {
  EXPECT_STREQ(expr_evaluate_text("DTOS(STOD('19910523'))"), "19910523");
  EXPECT_EQ(expr_result_type(), 'C');
  EXPECT_STREQ(expr_evaluate_text("STOD('19910523')"), "19910523");
  EXPECT_EQ(expr_result_type(), 'D');
  EXPECT_EQ(expr_evaluate_text("1 +"), nullptr);
}

TEST_F(ExprTest, NamesAreComparedInUpperCase) {
  // The fixture leaves the record count at 0, so recc() adds nothing to the 12.
  EXPECT_EQ(run("player + recc()").number(), 12);
  EXPECT_EQ(run("chess2->name").bytes, "Smith     ");
  EXPECT_EQ(run("upper(substr('xyz', 2))").bytes, "YZ");
}

}  // namespace
}  // namespace cb::testing
