/*
 * Feeds 20000 random texts to the compiler and runs whatever compiles, checking that a call fails
 * exactly when it reports an error. random_text joins pieces of expressions with stray bytes, and
 * the test puts each block that compiles through all three forms of running.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/expr_fixture.h"

namespace cb::testing {
namespace {

// Texts put together from the pieces expressions are made of, and some that they are not.
std::string random_text(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "PLAYER",  "DATE",       "NAME",       "WON",    "SCORE", "BIG",   "CHESS1->", "CHESS2->",
      "X->",     "(",          ")",          ",",      "'",     "\"",    "'ab '",    " ",
      "+",       "-",          "*",          "/",      "^",     "**",    "=",        "#",
      "<>",      "<=",         ">=",         "<",      ">",     "$",     ".AND.",    ".OR.",
      ".NOT.",   ".T.",        ".F.",        "1",      "2.5",   "-3",    ".",        "STR(",
      "SUBSTR(", "STOD(",      "CTOD(",      "DTOS(",  "DTOC(", "DATE(", "DAY(",     "MONTH(",
      "YEAR(",   "IIF(",       "RECC(",      "RECNO(", "DEL(",  "DELE(", "TIME(",    "UPPER(",
      "VAL(",    "'19910523'", "'05/23/91'", "\x01",   "\xff",  "_:\\",  "9999999",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // A count of 0 is possible, which makes the empty text part of the trial.
  std::uniform_int_distribution<int> count(0, 30);
  std::string text;
  for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

TEST_F(ExprTest, AnyTextCompilesOrReportsAndAnyCodeRunsOrReports) {
  // The fixed seed gives the same generator values on every run, though the distributions may map
  // them to other pieces under another standard library.
  std::mt19937 random(1991);
  int compiled = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = random_text(random);
    errors_.clear();
    ExprCode code;
    int length = expr_compile(text, &code);
    ASSERT_EQ(length < 0, !errors_.errors().empty()) << text;
    if (length < 0) continue;
    ASSERT_EQ(length, static_cast<int>(code.size()));
    ++compiled;
    for (auto form : {e4vary, expr_value, expr_sort_key}) {
      // Cleared for each form, so that a null result is matched with its own report and not an
      // earlier one.
      errors_.clear();
      const char* result = form(code);
      ASSERT_EQ(result == nullptr, !errors_.errors().empty()) << text;
    }
  }
  EXPECT_GT(compiled, 100);  // the pieces do make expressions, so the runner is exercised
}

}  // namespace
}  // namespace cb::testing
