// The forms a result is handed out in: as run, as a value (numbers as doubles, dates as stored
// dates), and as a sort key whose byte order is the value order.
#include <cmath>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_state.h"

namespace cb {

namespace {

constexpr int kNumberKeyLength = 17;  // 14 integer digits, ".", 2 decimals
constexpr int kNumberKeyDecimals = 2;
// Complementing each character against this code reverses the digits' order and keeps ".".
constexpr int kComplementBase = 92;

// Maps '0' to ',' and '9' to '#', all below '0' in byte order, so a complemented key sorts before
// one of plain digits, and the larger of two negative magnitudes comes first.
void complement(char* text, int length) {
  for (int i = 0; i < length; ++i) text[i] = static_cast<char>(kComplementBase - text[i]);
}

void date_number_to_stored(ExprState& state) {
  char stored[kStoredDateLength + 1];
  date_from_number(stored, read_double(state.area));
  std::memcpy(state.area, stored, kStoredDateLength);
  state.area[kStoredDateLength] = '\0';
  state.last_type = 'D';
}

// Reads the number before the key overwrites it in the same area. For -12.5 the padded text is
// 00000000000012.50, complemented to ,,,,,,,,,,,,+*.', character by character. Blanks must become
// zeros first, as complementing a blank gives '<', which sorts above the digits.
void number_to_key(ExprState& state) {
  double value = read_double(state.area);
  char* key = reinterpret_cast<char*>(state.area);
  std::memcpy(key, double_to_text(std::fabs(value), kNumberKeyLength, kNumberKeyDecimals),
              kNumberKeyLength);
  key[kNumberKeyLength] = '\0';
  // Stars mean more than 14 integer digits; they stay unchanged for either sign.
  if (key[0] != '*') {
    for (int i = 0; i < kNumberKeyLength; ++i) {
      if (key[i] == ' ') key[i] = '0';
    }
    if (value < 0) complement(key, kNumberKeyLength);
  }
  state.last_type = 'n';
  state.last_length = kNumberKeyLength;
}

// Keeps the field's width: " -12" becomes "0012", then ",,+*". A blank field gets the same key as
// zero.
void numeric_text_to_key(ExprState& state) {
  char* key = reinterpret_cast<char*>(state.area);
  bool negative = false;
  for (int i = 0; i < state.last_length; ++i) {
    if (key[i] == '-') negative = true;
    if (key[i] == ' ' || key[i] == '-') key[i] = '0';
  }
  if (negative) complement(key, state.last_length);
}

}  // namespace

// Converts in state.area but returns e4vary's pointer, so it counts on that pointer being to the
// area. A failed run returns null before the state is touched.
const char* expr_value(const ExprCode& code) {
  const char* result = e4vary(code);
  if (result == nullptr) return nullptr;
  ExprState& state = expr_state();
  if (state.last_type == 'n') {
    write_double(state.area, text_to_double(result, state.last_length));
    state.area[kDoubleSize] = '\0';
    state.last_type = 'N';
  } else if (state.last_type == 'd') {
    date_number_to_stored(state);
  }
  return result;
}

// Text, logical values and stored dates already sort by their bytes and pass through unchanged.
const char* expr_sort_key(const ExprCode& code) {
  const char* result = e4vary(code);
  if (result == nullptr) return nullptr;
  ExprState& state = expr_state();
  switch (state.last_type) {
    case 'N':
      number_to_key(state);
      break;
    case 'n':
      numeric_text_to_key(state);
      break;
    case 'd':
      date_number_to_stored(state);
      break;
    default:
      break;
  }
  return result;
}

// The code block is gone on return, so the result must not point into it.
const char* expr_evaluate_text(std::string_view text) {
  ExprCode code;
  if (expr_compile(text, &code) < 0) return nullptr;
  return expr_value(code);
}

}  // namespace cb
