// The evaluator's state: the one work area that compiling and running share, the tables it
// reads, and the type and length of the last result.
#pragma once

#include "clubbook/expr/expr_tables.h"

namespace cb {

constexpr int kDefaultWorkAreaSize = 1000;
// The tail of the work area that holds the pending-operator stack while compiling.
constexpr int kOperatorStackBytes = 128;

struct ExprState {
  unsigned char* area = nullptr;
  int area_size = 0;
  ExprTables* tables = nullptr;
  char last_type = 0;
  int last_length = 0;
};

// The state, with a work area of the default size when expr_init was not called.
ExprState& expr_state();

}  // namespace cb
