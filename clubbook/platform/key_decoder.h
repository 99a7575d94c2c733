// Terminal input bytes to keys in the BIOS encoding. The decoder is pure: it sees the bytes not
// yet taken and whether the input has paused (no byte for the escape delay), and says what the
// front of them is. It knows the general shape of the terminal's sequences, so a sequence it
// has no key for is taken whole and refused, never typed as loose characters:
//   CSI  ESC [ parameters(0x30-0x3F)* intermediates(0x20-0x2F)* final(0x40-0x7E)
//   SS3  ESC O parameters* final
// with the Linux console's ESC [ [ letter, rxvt's finals $ ^ @, and the mouse report
// ESC [ M b x y (three raw bytes after the final).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cb {

// How long the rest of a sequence, or the letter of Alt plus a letter, may take to follow its
// ESC when ESCDELAY does not say otherwise.
constexpr int kDefaultEscapeDelayMs = 25;

enum class DecodedKind {
  kKey,         // code holds the key
  kRefused,     // an unknown or cut sequence, a byte that is not UTF-8, a character CP437
                // lacks: refused with the bell
  kDropped,     // taken without a key or a bell (NUL, which Ctrl-Space sends)
  kIncomplete,  // more bytes may follow; ask again when they come or the input pauses
};

struct DecodedKey {
  DecodedKind kind = DecodedKind::kIncomplete;
  int code = 0;
  std::size_t length = 0;  // bytes taken from the front; 0 only when incomplete
};

// The key at the front of pending. With paused set the answer is never kIncomplete: an ESC
// alone is Esc, and what a pause cut short is refused.
DecodedKey decode_key(std::span<const std::uint8_t> pending, bool paused);

// One byte as typed, with the milliseconds since the byte before it.
struct TypedByte {
  std::uint8_t byte;
  int gap_ms = 0;
};

constexpr int kRefusedKey = -1;

// The keys a run of typed bytes makes: a gap longer than the escape delay is a pause, and the
// input pauses after the last byte. A refused key is kRefusedKey.
std::vector<int> decode_keys(std::span<const TypedByte> typed, int escape_delay_ms);

// The escape delay from an ESCDELAY value (milliseconds), or the default for none or junk.
int escape_delay_from(const char* escdelay);

}  // namespace cb
