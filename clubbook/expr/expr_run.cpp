// Running compiled code: values are laid one after the other from the start of the work area;
// each operator computes in place over its operands. No parsing and no allocation here.
#include <cstdint>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_run.h"
#include "clubbook/expr/expr_state.h"
#include "clubbook/expr/expr_table.h"
#include "clubbook/platform/error_report.h"

namespace cb {

namespace {

// Interprets a compiled expression as a small stack machine. The block begins with a character
// constant holding the source text, then the table number; after that come instructions, each an
// index word into the operator table with its operand bytes, up to kEndWord. Field and constant
// instructions push a value, while other instructions call the row's routine over the topmost
// values. Errors are reported where they are found and travel up as false or null. The type and
// length of the result are stored in the shared state only after a complete run.
constexpr int kHeadTextOffset = 2 * kWordSize;
constexpr char kLengthDiscrepancy[] = "e4vary: Return Length Discrepency";
constexpr char kRunnerCheck[] = "e4vary";

// Needs read_head to have succeeded, as it quotes the source text; the null return lets e4vary
// report and leave in one statement.
const char* malformed(const RunState& run) {
  report_error(950, {kRunnerCheck, run.source});
  return nullptr;
}

// The characters point into the table's record buffer, are not owned here and have no terminator,
// so the field width must bound every read.
struct FieldSource {
  const char* characters;
  ExprField field;
};

bool locate_field(const RunState& run, const unsigned char* reference, FieldSource* out) {
  // The reference is two words, field and then table, so a field may belong to another table than
  // the one in run.table.
  int field = read_word(reference);
  int table = read_word(reference + kWordSize);
  if (run.tables == nullptr || !run.tables->field_info(table, field, &out->field)) {
    return run_fail(run, 500);
  }
  const char* record = run.tables->record_buffer(table);
  if (record == nullptr) return run_fail(run, 500);
  out->characters = record + run.tables->field_offset(table, field);
  return true;
}

double field_date_number(const FieldSource& source) {
  char stored[kStoredDateLength];
  std::memset(stored, ' ', sizeof stored);
  int width = source.field.width < kStoredDateLength ? source.field.width : kStoredDateLength;
  if (width > 0) std::memcpy(stored, source.characters, static_cast<std::size_t>(width));
  double number = kBlankDateNumber;  // an unreadable date reads as the blank date
  date_to_number(stored, &number);
  return number;
}

bool logical_field_value(const FieldSource& source) {
  // A field without width reads as blank and therefore as false.
  char mark = source.field.width > 0 ? source.characters[0] : ' ';
  return mark == 'Y' || mark == 'y' || mark == 'T' || mark == 't';
}

// Pushes the value of a field or constant instruction at value->offset.
bool push_value(RunState& run, int index, const unsigned char* operand, RunValue* value) {
  unsigned char* at = run.area + value->offset;
  if (index == kCharacterConstant) {
    value->length = read_word(operand);
    // A negative length is refused by this check too, before it could be converted to a huge size
    // for memcpy.
    if (!run_has_room(run, *value, value->length)) return false;
    std::memcpy(at, operand + kWordSize, static_cast<std::size_t>(value->length));
    return true;
  }
  if (index == kNumberConstant) {
    value->length = kDoubleSize;
    if (!run_has_room(run, *value, kDoubleSize)) return false;
    std::memcpy(at, operand, kDoubleSize);
    return true;
  }
  FieldSource source;
  if (!locate_field(run, operand, &source)) return false;
  int width = source.field.width > 0 ? source.field.width : 0;
  switch (index) {
    case kCharacterField:
    case kDateFieldAsText:
    case kNumericFieldAsText:
      value->length = width;
      if (!run_has_room(run, *value, width)) return false;
      std::memcpy(at, source.characters, static_cast<std::size_t>(width));
      if (index == kNumericFieldAsText && source.field.decimals > 0 &&
          source.field.decimals < width) {
        // Puts a decimal point where the field's decimals call for it, over the character copied
        // there: width 6 with 2 decimals gives position 3, as in 123.45. The test above keeps the
        // position from falling below 0.
        at[width - source.field.decimals - 1] = '.';
      }
      return true;
    case kNumericFieldAsNumber:
      value->length = kDoubleSize;
      if (!run_has_room(run, *value, kDoubleSize)) return false;
      write_double(at, text_to_double(source.characters, width));
      return true;
    case kDateFieldAsNumber:
      value->length = kDoubleSize;
      if (!run_has_room(run, *value, kDoubleSize)) return false;
      write_double(at, field_date_number(source));
      return true;
    default:  // kLogicalField
      value->length = kLogicalSize;
      if (!run_has_room(run, *value, kLogicalSize)) return false;
      write_word(at, logical_field_value(source) ? 1 : 0);
      return true;
  }
}

// Types must match exactly and nothing is converted: n does not pass for N, nor D for C.
bool operands_match(const OpEntry& entry, const RunValue* operands) {
  for (int p = 0; p < entry.param_count; ++p) {
    if (operands[p].type != entry.params[p]) return false;
  }
  return true;
}

// Reads the head of the block; the offset of the first instruction, or -1.
int read_head(const ExprCode& code, RunState* run) {
  int size = static_cast<int>(code.size());
  if (size < kHeadTextOffset || read_word(code.data()) != kCharacterConstant) return -1;
  int text_length = read_word(code.data() + kWordSize);
  // The stored length includes the terminator, so it is at least 1, and the table word must fit
  // behind the text. For "A+B" the length is 4, the table word is at byte 8 and the first
  // instruction at 10.
  if (text_length < 1 || kHeadTextOffset + text_length + kWordSize > size) return -1;
  // The view leaves out the terminator and points into the code block, so it is valid only as long
  // as the block is.
  run->source = std::string_view(reinterpret_cast<const char*>(code.data()) + kHeadTextOffset,
                                 static_cast<std::size_t>(text_length - 1));
  run->table = read_word(code.data() + kHeadTextOffset + text_length);
  return kHeadTextOffset + text_length + kWordSize;
}

}  // namespace

bool run_fail(const RunState& run, int number) {
  report_error(number, {run.source});
  return false;
}

bool run_has_room(const RunState& run, const RunValue& value, int bytes) {
  if (bytes >= 0 && value.offset + bytes <= run.area_size) return true;
  return run_fail(run, 540);
}

// Returns the result at the start of the shared work area, or null after a reported error. Callers
// must use or copy it before the area is used again or replaced by expr_init.
const char* e4vary(const ExprCode& code) {
  ExprState& state = expr_state();
  RunState run{state.area, state.area_size, {}, -1, state.tables};
  int at = read_head(code, &run);
  if (at < 0) {
    report_error(950, {kRunnerCheck});
    return nullptr;
  }
  RunValue values[kMaxRunValues + 1];
  int pending = 0;
  int used = 0;
  const unsigned char* bytes = code.data();
  const int size = static_cast<int>(code.size());
  for (;;) {
    if (at + kWordSize > size) return malformed(run);
    int index = read_word(bytes + at);
    at += kWordSize;
    if (index == kEndWord) break;
    if (index < 0 || index >= op_table_size()) return malformed(run);
    int operand_size = instruction_operand_size(index, bytes + at, size - at);
    if (operand_size < 0) return malformed(run);
    const OpEntry& entry = op_entry(index);
    // The count is tested first, so the operand pointer never goes below the start of the array.
    if (pending < entry.param_count ||
        !operands_match(entry, values + pending - entry.param_count)) {
      return malformed(run);
    }
    pending -= entry.param_count;
    if (pending == kMaxRunValues) {
      run_fail(run, 540);
      return nullptr;
    }
    RunValue* first = values + pending;
    // A value without operands starts at the first free byte. An operator keeps its first
    // operand's offset, which is where its result goes.
    if (entry.param_count == 0) *first = RunValue{used, 0, 0};
    bool computed = index < kValueKindCount ? push_value(run, index, bytes + at, first)
                                            : entry.routine(run, first);
    if (!computed) return nullptr;
    first->type = entry.result_type;
    // The end of the result becomes the new free position, which gives back the space of the other
    // operands. After "AB" + "CDE", used is 5.
    used = first->offset + first->length;
    ++pending;
    at += operand_size;
  }
  // A well-formed expression leaves exactly one value, starting at 0 and ending at the last used
  // byte.
  if (pending != 1 || values[0].offset != 0 || used != values[0].length) {
    report_error(950, {kLengthDiscrepancy});
    return nullptr;
  }
  if (!run_has_room(run, values[0], used + 1)) return nullptr;
  run.area[used] = '\0';
  state.last_type = values[0].type;
  state.last_length = values[0].length;
  return reinterpret_cast<const char*>(run.area);
}

}  // namespace cb
