// The computing routines of the operator and function table.
#pragma once

#include "clubbook/expr/expr_table.h"

namespace cb {

// These routines share one signature so that a row of the table in expr_table.cpp can point at any
// of them. The runner checks the number and types of the operands against the row, then passes the
// running state and the first operand; the others follow it in the array. A routine does not check
// the types again, leaves its result and length in operands[0], and returns false once an error
// has been reported.
bool routine_true(RunState& run, RunValue* operands);
bool routine_false(RunState& run, RunValue* operands);
bool routine_not(RunState& run, RunValue* operands);
bool routine_power(RunState& run, RunValue* operands);

// Date numbers (d) go through the number versions as well. Logicals have only "not equal" and
// "equal", as they have no order.
bool routine_text_not_equal(RunState& run, RunValue* operands);
bool routine_number_not_equal(RunState& run, RunValue* operands);
bool routine_logical_not_equal(RunState& run, RunValue* operands);
bool routine_text_at_least(RunState& run, RunValue* operands);
bool routine_number_at_least(RunState& run, RunValue* operands);
bool routine_text_at_most(RunState& run, RunValue* operands);
bool routine_number_at_most(RunState& run, RunValue* operands);
bool routine_text_equal(RunState& run, RunValue* operands);
bool routine_number_equal(RunState& run, RunValue* operands);
bool routine_logical_equal(RunState& run, RunValue* operands);
bool routine_text_above(RunState& run, RunValue* operands);
bool routine_number_above(RunState& run, RunValue* operands);
bool routine_text_below(RunState& run, RunValue* operands);
bool routine_number_below(RunState& run, RunValue* operands);

bool routine_add(RunState& run, RunValue* operands);
bool routine_join(RunState& run, RunValue* operands);
bool routine_subtract(RunState& run, RunValue* operands);
bool routine_join_trimmed(RunState& run, RunValue* operands);
bool routine_multiply(RunState& run, RunValue* operands);
bool routine_divide(RunState& run, RunValue* operands);
bool routine_contains(RunState& run, RunValue* operands);
bool routine_or(RunState& run, RunValue* operands);
bool routine_and(RunState& run, RunValue* operands);

bool routine_stod(RunState& run, RunValue* operands);
bool routine_ctod(RunState& run, RunValue* operands);
bool routine_stored_date(RunState& run, RunValue* operands);
bool routine_date_number_to_stored(RunState& run, RunValue* operands);
bool routine_dtoc_stored(RunState& run, RunValue* operands);
bool routine_dtoc_number(RunState& run, RunValue* operands);
bool routine_date(RunState& run, RunValue* operands);
bool routine_day_of_number(RunState& run, RunValue* operands);
bool routine_day_of_stored(RunState& run, RunValue* operands);
bool routine_month_of_number(RunState& run, RunValue* operands);
bool routine_month_of_stored(RunState& run, RunValue* operands);
bool routine_year_of_number(RunState& run, RunValue* operands);
bool routine_year_of_stored(RunState& run, RunValue* operands);
// Takes no operands: operands then points at an empty value placed where the result is to start.
bool routine_deleted(RunState& run, RunValue* operands);
bool routine_deletion_mark(RunState& run, RunValue* operands);
// One routine serves the text, number, logical and date rows, since it moves the chosen bytes
// without reading them.
bool routine_iif(RunState& run, RunValue* operands);
bool routine_record_count(RunState& run, RunValue* operands);
bool routine_record_number(RunState& run, RunValue* operands);
bool routine_str(RunState& run, RunValue* operands);
bool routine_substr(RunState& run, RunValue* operands);
bool routine_time(RunState& run, RunValue* operands);
bool routine_upper(RunState& run, RunValue* operands);
bool routine_val(RunState& run, RunValue* operands);

}  // namespace cb
