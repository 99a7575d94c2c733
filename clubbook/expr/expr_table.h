// The operator and function table that drives lexing, parsing, type checking and running.
// Consecutive entries with the same group are the overloads of one operator or function.
#pragma once

#include <cstdint>
#include <string_view>

namespace cb {

struct RunState;
struct RunValue;
// Computes in place: the operands start at operands[0] and the result replaces them there.
// Returns false after reporting an error.
using ExprRoutine = bool (*)(RunState& run, RunValue* operands);

struct OpEntry {
  std::int16_t group;
  std::string_view name;
  ExprRoutine routine;
  std::int8_t priority;  // binary operators only
  char result_type;
  std::int8_t param_count;
  char params[3];
};

// The value kinds that start the table, in this order.
enum ValueKind : std::int16_t {
  kCharacterField = 0,
  kLogicalField = 1,
  kDateFieldAsNumber = 2,
  kDateFieldAsText = 3,
  kNumericFieldAsNumber = 4,
  kNumericFieldAsText = 5,
  kCharacterConstant = 6,
  kNumberConstant = 7,
  kValueKindCount = 8,
};

const OpEntry& op_entry(int index);
int op_table_size();
// The index of the first entry with this name, -1 when none.
int op_index(std::string_view name);
// The first entry of the group of an entry.
int op_group_start(int index);

}  // namespace cb
