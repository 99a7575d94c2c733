/*
 * Describes each value kind, operator and function in one table and answers lookups in it.
 * Compiled code stores a row's position as its instruction, so moving or inserting rows changes
 * what existing code means, and the first rows must stay in step with the value kind constants.
 * Rows with the same group number are spellings or operand types of one operation and must stay
 * next to each other. The runner takes the operand types, result type and routine from a row, and
 * gets an instruction's length from instruction_operand_size.
 */
#include "clubbook/expr/expr_table.h"

#include <iterator>

#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_routines.h"

namespace cb {

namespace {

// clang-format off
constexpr OpEntry kTable[] = {
    // The value kinds of the compiled code; the runner reads them itself.
    {0, "", nullptr, 0, 'C', 0, {}},    // character field
    {1, "", nullptr, 0, 'L', 0, {}},    // logical field
    {2, "", nullptr, 0, 'd', 0, {}},    // date field read as a date number
    {3, "", nullptr, 0, 'D', 0, {}},    // date field read as text
    {4, "", nullptr, 0, 'N', 0, {}},    // numeric field read as a number
    {5, "", nullptr, 0, 'n', 0, {}},    // numeric field read as text
    {6, "", nullptr, 0, 'C', 0, {}},    // character constant
    {7, "", nullptr, 0, 'N', 0, {}},    // number constant

    {8, ".TRUE.", routine_true, 0, 'L', 0, {}},
    {8, ".T.", routine_true, 0, 'L', 0, {}},
    {9, ".FALSE.", routine_false, 0, 'L', 0, {}},
    {9, ".F.", routine_false, 0, 'L', 0, {}},
    {10, ".NOT.", routine_not, 5, 'L', 1, {'L'}},

    {11, "^", routine_power, 9, 'N', 2, {'N', 'N'}},
    {11, "**", routine_power, 9, 'N', 2, {'N', 'N'}},

    {12, "#", routine_text_not_equal, 6, 'L', 2, {'C', 'C'}},
    {12, "#", routine_number_not_equal, 6, 'L', 2, {'N', 'N'}},
    {12, "#", routine_number_not_equal, 6, 'L', 2, {'d', 'd'}},
    {12, "#", routine_logical_not_equal, 6, 'L', 2, {'L', 'L'}},
    {12, "<>", routine_text_not_equal, 6, 'L', 2, {'C', 'C'}},

    {13, ">=", routine_text_at_least, 6, 'L', 2, {'C', 'C'}},
    {13, ">=", routine_number_at_least, 6, 'L', 2, {'N', 'N'}},
    {13, ">=", routine_number_at_least, 6, 'L', 2, {'d', 'd'}},

    {14, "<=", routine_text_at_most, 6, 'L', 2, {'C', 'C'}},
    {14, "<=", routine_number_at_most, 6, 'L', 2, {'N', 'N'}},
    {14, "<=", routine_number_at_most, 6, 'L', 2, {'d', 'd'}},

    {15, "+", routine_add, 7, 'N', 2, {'N', 'N'}},
    {15, "+", routine_add, 7, 'd', 2, {'N', 'd'}},
    {15, "+", routine_add, 7, 'd', 2, {'d', 'N'}},
    {15, "+", routine_join, 7, 'C', 2, {'C', 'C'}},

    {16, "-", routine_subtract, 7, 'N', 2, {'N', 'N'}},
    {16, "-", routine_subtract, 7, 'N', 2, {'d', 'd'}},
    {16, "-", routine_subtract, 7, 'd', 2, {'d', 'N'}},
    {16, "-", routine_join_trimmed, 7, 'C', 2, {'C', 'C'}},

    {17, "*", routine_multiply, 8, 'N', 2, {'N', 'N'}},
    {18, "/", routine_divide, 8, 'N', 2, {'N', 'N'}},
    {19, "$", routine_contains, 6, 'L', 2, {'C', 'C'}},

    {20, "=", routine_text_equal, 6, 'L', 2, {'C', 'C'}},
    {20, "=", routine_number_equal, 6, 'L', 2, {'N', 'N'}},
    {20, "=", routine_number_equal, 6, 'L', 2, {'d', 'd'}},
    {20, "=", routine_logical_equal, 6, 'L', 2, {'L', 'L'}},

    {21, ">", routine_text_above, 6, 'L', 2, {'C', 'C'}},
    {21, ">", routine_number_above, 6, 'L', 2, {'N', 'N'}},
    {21, ">", routine_number_above, 6, 'L', 2, {'d', 'd'}},

    {22, "<", routine_text_below, 6, 'L', 2, {'C', 'C'}},
    {22, "<", routine_number_below, 6, 'L', 2, {'N', 'N'}},
    {22, "<", routine_number_below, 6, 'L', 2, {'d', 'd'}},

    {23, ".OR.", routine_or, 3, 'L', 2, {'L', 'L'}},
    {24, ".AND.", routine_and, 4, 'L', 2, {'L', 'L'}},

    {25, "STOD", routine_stod, 0, 'd', 1, {'C'}},
    {26, "CTOD", routine_ctod, 0, 'd', 1, {'C'}},
    {27, "DTOS", routine_stored_date, 0, 'C', 1, {'D'}},
    {27, "DTOS", routine_date_number_to_stored, 0, 'C', 1, {'d'}},
    {28, "DTOC", routine_dtoc_stored, 0, 'C', 1, {'D'}},
    {28, "DTOC", routine_dtoc_number, 0, 'C', 1, {'d'}},
    {29, "DATE", routine_date, 0, 'd', 0, {}},
    {30, "DAY", routine_day_of_number, 0, 'N', 1, {'d'}},
    {30, "DAY", routine_day_of_stored, 0, 'N', 1, {'D'}},
    {31, "MONTH", routine_month_of_number, 0, 'N', 1, {'d'}},
    {31, "MONTH", routine_month_of_stored, 0, 'N', 1, {'D'}},
    {32, "YEAR", routine_year_of_number, 0, 'N', 1, {'d'}},
    {32, "YEAR", routine_year_of_stored, 0, 'N', 1, {'D'}},
    {33, "DELETED", routine_deleted, 0, 'L', 0, {}},
    {34, "DEL", routine_deletion_mark, 0, 'C', 0, {}},
    {35, "IIF", routine_iif, 0, 'C', 3, {'L', 'C', 'C'}},
    {35, "IIF", routine_iif, 0, 'N', 3, {'L', 'N', 'N'}},
    {35, "IIF", routine_iif, 0, 'L', 3, {'L', 'L', 'L'}},
    {35, "IIF", routine_iif, 0, 'd', 3, {'L', 'd', 'd'}},
    {36, "RECCOUNT", routine_record_count, 0, 'N', 0, {}},
    {37, "RECNO", routine_record_number, 0, 'N', 0, {}},
    {38, "STR", routine_str, 0, 'C', 3, {'N', 'N', 'N'}},
    {39, "SUBSTR", routine_substr, 0, 'C', 3, {'C', 'N', 'N'}},
    {40, "TIME", routine_time, 0, 'C', 0, {}},
    {41, "UPPER", routine_upper, 0, 'C', 1, {'C'}},
    {42, "VAL", routine_val, 0, 'N', 1, {'C'}},
};
// clang-format on

constexpr int kTableSize = static_cast<int>(std::size(kTable));

}  // namespace

// The index is not checked; a caller reading it from compiled code must first compare it with
// op_table_size, as the runner does.
const OpEntry& op_entry(int index) {
  return kTable[index];
}

int op_table_size() {
  return kTableSize;
}

// Finds the first row with exactly this name, in the same letter case, or -1. The search skips the
// value kinds, whose names are empty. A name can have several rows for different operand types:
// "+" gives row 26, the one for two numbers, with its other forms in rows 27 to 29.
int op_index(std::string_view name) {
  for (int i = kValueKindCount; i < kTableSize; ++i) {
    if (kTable[i].name == name) return i;
  }
  return -1;
}

// Walks back to the first row of the operation, which may carry another spelling: from "<>" in row
// 19 it goes to the first "#" in row 15. This works only while a group's rows are adjacent. The
// test for index 0 comes first so that the row before the table is never read.
int op_group_start(int index) {
  while (index > 0 && kTable[index - 1].group == kTable[index].group) --index;
  return index;
}

// Gives the number of bytes between an index word and the next instruction, or -1 if they do not
// fit in the remaining bytes. Operators and functions have none and keep the size 0.
int instruction_operand_size(int index, const unsigned char* after_index, int remaining) {
  int size = 0;
  // The field kinds come before the character constant in the table, so one comparison covers
  // them.
  if (index < kCharacterConstant) {
    size = kFieldOperandSize;
  } else if (index == kCharacterConstant) {
    // The length word itself must be present before it can be read.
    if (remaining < kWordSize) return -1;
    int length = read_word(after_index);
    // The length counts only the characters: "ABC" takes 2 + 3 = 5 bytes, so with 4 bytes
    // remaining the answer is -1. A negative length is refused as well.
    size = length < 0 ? -1 : kWordSize + length;
  } else if (index == kNumberConstant) {
    size = kDoubleSize;
  }
  return size <= remaining ? size : -1;
}

}  // namespace cb
