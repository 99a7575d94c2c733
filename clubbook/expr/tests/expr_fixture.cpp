/*
 * Prepares the in-memory tables and evaluates single expressions for the tests. SetUp fills the
 * same records before each test; run compiles a text, runs the code in the wanted form and copies
 * the result into an Evaluated, whose number and logical decode the bytes.
 */
#include "clubbook/expr/tests/expr_fixture.h"

#include <cstdint>
#include <cstring>

namespace cb::testing {

double Evaluated::number() const {
  double v = 0;
  if (bytes.size() >= sizeof v) std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

int Evaluated::logical() const {
  // The -99 stays when the result is not exactly two bytes long.
  std::int16_t v = -99;
  if (bytes.size() == sizeof v) std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

void ExprTest::SetUp() {
  // The size tests count on this 1000: four BIG fields of 250 bytes fill it.
  ASSERT_EQ(expr_init(1000), 0);
  options_ = tables_.add_table("CHESS1", {{"OPTION", 'N', 1}});
  games_ = tables_.add_table("CHESS2", {{"PLAYER", 'N', 4},
                                        {"GAME_NO", 'N', 6},
                                        {"DATE", 'D', 8},
                                        {"NAME", 'C', 10},
                                        {"WON", 'L', 1},
                                        {"SCORE", 'N', 6, 2},
                                        {"BIG", 'C', 250}});
  tables_.set(games_, "PLAYER", "  12");
  tables_.set(games_, "DATE", "19910523");
  tables_.set(games_, "NAME", "Smith");
  tables_.set(games_, "WON", "Y");
  tables_.set(games_, "SCORE", "  1.50");
  tables_.set(options_, "OPTION", "1");
  expr_set_tables(&tables_);
}

Evaluated ExprTest::run(const std::string& text, const char* (*form)(const ExprCode&)) {
  ExprCode code;
  Evaluated result;
  if (expr_compile(text, &code) < 0) return result;
  const char* bytes = form(code);
  if (bytes == nullptr) return result;
  // Type and length describe the last evaluation, so they are read before another one can replace
  // them.
  result.ok = true;
  result.type = expr_result_type();
  result.bytes.assign(bytes, static_cast<std::size_t>(expr_result_length()));
  EXPECT_EQ(bytes[expr_result_length()], '\0') << "result not terminated: " << text;
  return result;
}

}  // namespace cb::testing
