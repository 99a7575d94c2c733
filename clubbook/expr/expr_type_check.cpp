// The type check over finished postfix code: chooses each operator's overload and the kind
// each field operand is read as, so that running needs no conversions of its own.
#include <string>
#include <string_view>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_table.h"
#include "clubbook/platform/error_report.h"

namespace cb {

namespace {

constexpr int kMaxPendingOperands = 18;

struct Operand {
  char type;
  int code_offset;  // where the operand's own instruction starts (fields: the field instruction)
};

// An operand fits a parameter as it is, or as a field read in the parameter's kind.
bool fits(char param, char operand) {
  return param == operand || (param == 'N' && operand == 'n') || (param == 'd' && operand == 'D');
}

int choose_overload(int index, const Operand* operands) {
  int group = op_entry(index).group;
  for (int i = op_group_start(index); i < op_table_size() && op_entry(i).group == group; ++i) {
    const OpEntry& entry = op_entry(i);
    bool all_fit = true;
    for (int p = 0; p < entry.param_count; ++p) {
      all_fit = all_fit && fits(entry.params[p], operands[p].type);
    }
    if (all_fit) return i;
  }
  return -1;
}

void read_fields_as_parameters(unsigned char* code, const OpEntry& entry, const Operand* operands) {
  for (int p = 0; p < entry.param_count; ++p) {
    if (entry.params[p] == operands[p].type) continue;
    std::int16_t kind = operands[p].type == 'n' ? kNumericFieldAsNumber : kDateFieldAsNumber;
    write_word(code + operands[p].code_offset, kind);
  }
}

int consistency_failure(std::string_view source_text) {
  report_error(950, {"e4type_check", source_text});
  return -1;
}

}  // namespace

int e4type_check(unsigned char* code, int length, std::string_view source_text) {
  Operand operands[kMaxPendingOperands + 1];
  int pending = 0;
  int at = 0;
  for (;;) {
    if (at + kWordSize > length) return consistency_failure(source_text);
    int index = read_word(code + at);
    if (index == kEndWord) break;
    if (index < 0 || index >= op_table_size()) return consistency_failure(source_text);
    int operand_size =
        instruction_operand_size(index, code + at + kWordSize, length - at - kWordSize);
    if (operand_size < 0) return consistency_failure(source_text);
    const OpEntry& entry = op_entry(index);
    if (pending < entry.param_count) return consistency_failure(source_text);
    pending -= entry.param_count;
    Operand* first = operands + pending;
    if (index >= kValueKindCount) {
      int chosen = choose_overload(index, first);
      if (chosen < 0) {
        report_error(550, {"Expression:", source_text, "", "Function:", entry.name});
        return -1;
      }
      read_fields_as_parameters(code, op_entry(chosen), first);
      write_word(code + at, static_cast<std::int16_t>(chosen));
    }
    if (pending == kMaxPendingOperands) {
      report_error(540, {source_text});
      return -1;
    }
    // Only a field or a constant's own instruction may be converted later, so the offset of
    // an operator's result is never used.
    operands[pending++] = {op_entry(read_word(code + at)).result_type, at};
    at += kWordSize + operand_size;
  }
  if (pending != 1) return consistency_failure(source_text);
  return operands[0].type;
}

}  // namespace cb
