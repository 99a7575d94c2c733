// The evaluator's test fixture: a games table and an options table in memory, and a recorder
// of the errors reported.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/memory_tables.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/testing/test_session.h"

namespace cb::testing {

struct Evaluated {
  bool ok = false;
  char type = 0;
  std::string bytes;  // the result's bytes, as long as the result length
  double number() const;
  int logical() const;
};

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Compiles and runs through the given form (e4vary, expr_value or expr_sort_key).
  Evaluated run(const std::string& text, const char* (*form)(const ExprCode&) = e4vary);
  Evaluated value(const std::string& text) { return run(text, expr_value); }
  Evaluated key(const std::string& text) { return run(text, expr_sort_key); }
  std::vector<int> error_numbers() const { return errors_.numbers(); }

  MemoryTables tables_;
  int games_ = -1;
  int options_ = -1;
  test::ErrorRecorder errors_{0};
};

}  // namespace cb::testing
