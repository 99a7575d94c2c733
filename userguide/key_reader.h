// Turns the bytes a terminal sends into key presses: a cursor, function or
// Alt key arrives as an escape sequence and counts as two presses, as on the
// PC keyboard (a 0 and then the key's scan code).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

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
  // Bytes that make no key were taken: ring the bell.
  virtual void refuse() = 0;
};

// Code of the second press of a key sent as an escape sequence: the key's PC
// scan code, offset so that it cannot be taken for a character.
constexpr int kSequenceKeyBase = 0x100;
constexpr int kEsc = 27;

// What the bytes at the front of a terminal's input are. The shapes known:
//   ESC [ parameters(0x30-0x3F)* intermediates(0x20-0x2F)* final(0x40-0x7E)
//   ESC O parameters* final, ESC [ [ letter (the Linux console's F1-F5),
//   ESC [ M and three raw bytes (a mouse report), ESC and a letter (Alt),
// and UTF-8 characters. A sequence of a known shape that names no key is taken
// whole and refused, as is a byte that is not UTF-8.
struct KeyBytes {
  enum class Kind {
    kCharacter,   // code: its first byte; length bytes make the character
    kExtended,    // code: the PC scan code
    kEsc,         // the Esc key alone
    kRefused,     // no key: rung out with the bell
    kDropped,     // no key and no bell (NUL, which Ctrl-Space sends)
    kIncomplete,  // more bytes may follow
  };
  Kind kind = Kind::kIncomplete;
  int code = 0;
  std::size_t length = 0;
};

// paused: no byte has followed the last one for a short while. With it the
// answer is never kIncomplete.
KeyBytes decode_key_bytes(std::span<const unsigned char> bytes, bool paused);

class KeyReader {
 public:
  explicit KeyReader(ByteSource& bytes) : bytes_(bytes) {}

  // The next key press; nothing when the keyboard is gone.
  std::optional<KeyPress> read();

 private:
  // The bytes of the next key, refused ones rung out; nothing when the keyboard is gone.
  std::optional<KeyBytes> next_key_bytes();

  ByteSource& bytes_;
  std::vector<unsigned char> pending_;
  std::optional<int> second_press_;
};

}  // namespace cb
