// The running expression: its values laid one after the other in the work area.
#pragma once

#include <string_view>

#include "clubbook/expr/expr_tables.h"

namespace cb {

constexpr int kMaxRunValues = 19;

struct RunValue {
  int offset = 0;  // where the value starts in the work area
  int length = 0;
  char type = 0;
};

struct RunState {
  unsigned char* area = nullptr;
  int area_size = 0;
  std::string_view source;  // the expression's text, for error messages
  int table = -1;           // the table the expression was compiled against
  ExprTables* tables = nullptr;
};

// True when a result of that many bytes fits from the value's start; else reports 540.
bool run_has_room(const RunState& run, const RunValue& value, int bytes);
// Reports an error with the expression's text as the extra line; returns false.
bool run_fail(const RunState& run, int number);

}  // namespace cb
