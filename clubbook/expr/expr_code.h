// The compiled block of an expression: the source text as a character constant (word 6, a
// word with the text's length plus one, the text and its terminator), a word with the table
// reference it was compiled against, the postfix instructions, and the end word -1. An
// instruction is a word holding an operator table index; field values are followed by the
// field number and the table reference, a character constant by its length and bytes, a number
// constant by its 8-byte double. Words are 16-bit, in the machine's byte order, unaligned.
#pragma once

#include <cstdint>
#include <cstring>

namespace cb {

constexpr int kWordSize = 2;
constexpr int kDoubleSize = 8;
constexpr int kLogicalSize = 2;
constexpr std::int16_t kEndWord = -1;
constexpr int kFieldOperandSize = 2 * kWordSize;

inline std::int16_t read_word(const unsigned char* at) {
  std::int16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline void write_word(unsigned char* at, std::int16_t word) {
  std::memcpy(at, &word, sizeof word);
}

inline double read_double(const unsigned char* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void write_double(unsigned char* at, double value) {
  std::memcpy(at, &value, sizeof value);
}

// The bytes that follow an instruction's index word, or -1 when they cannot be read within
// the remaining bytes.
int instruction_operand_size(int index, const unsigned char* after_index, int remaining);

}  // namespace cb
