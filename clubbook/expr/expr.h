// The expression evaluator: dBASE-style expressions over the fields of the open tables are
// compiled once into a postfix code, type-checked, and run against the current records in one
// fixed work area. Failures are reported with report_error and the call fails.
#pragma once

#include <string_view>
#include <vector>

namespace cb {

// The compiled block, owned by the caller.
using ExprCode = std::vector<unsigned char>;

// Sets up the work area that compiling and running share (the store gives 1000 bytes).
// 0, or -1 when the size is too small to compile anything.
int expr_init(int work_area_bytes);
// Back to the state before start-up: the default work area, no tables, no last result.
void expr_reset();

// Compiles against the selected table. Returns the block's length, or -1 after an error has
// been reported (out is then left as it was).
int expr_compile(std::string_view text, ExprCode* out);

// Runs the code. Returns the result in the work area, terminated after its length, or nullptr
// after an error. Sets the last result's type and length. The result stays valid until the
// next compile or run of any expression.
const char* e4vary(const ExprCode& code);

// As e4vary, then a numeric field's text (n) becomes a double (N) and a date number (d) a
// stored date (D).
const char* expr_value(const ExprCode& code);

// As e4vary, then the value in a form whose byte order is the value order.
const char* expr_sort_key(const ExprCode& code);

// The type letter (C, N, L, D, d or n) and the length of the last result.
char expr_result_type();
int expr_result_length();

// Compiles, runs with expr_value, releases the code; nullptr when compiling or running failed.
const char* expr_evaluate_text(std::string_view text);

// Checks the types of a finished postfix code in place (code starts at the first instruction
// and ends with the end word), choosing each operator's overload and the kind each field is
// read as. source_text names the expression in error messages. Returns the expression's type
// letter, or -1 after an error has been reported.
int e4type_check(unsigned char* code, int length, std::string_view source_text);

}  // namespace cb
