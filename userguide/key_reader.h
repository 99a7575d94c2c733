// Turns the bytes a terminal sends into key presses: a cursor, function or
// Alt key arrives as an escape sequence and counts as two presses, as on the
// PC keyboard (a 0 and then the key's code).
#pragma once

#include <optional>

#include "userguide/console.h"

namespace cb {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, waiting for it. Nothing when the keyboard is gone.
  virtual std::optional<unsigned char> next() = 0;
  // The next byte if it follows at once (as the rest of an escape sequence
  // does); nothing after a short pause.
  virtual std::optional<unsigned char> next_soon() = 0;
};

// Code of the second press of a key sent as an escape sequence: the
// sequence's last byte, offset so that it cannot be taken for a character.
constexpr int kSequenceKeyBase = 0x100;
constexpr int kEsc = 27;

class KeyReader {
 public:
  explicit KeyReader(ByteSource& bytes) : bytes_(bytes) {}

  // The next key press; nothing when the keyboard is gone.
  std::optional<KeyPress> read();

 private:
  // Reads the rest of an escape sequence; returns its last byte.
  unsigned char finish_sequence(unsigned char introducer);
  // Reads the rest of a character that takes more than one byte in UTF-8.
  KeyPress read_character(unsigned char lead);

  ByteSource& bytes_;
  std::optional<int> second_press_;
};

}  // namespace cb
