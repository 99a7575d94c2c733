// Keys from the terminal's descriptor: the bytes as they come, through the key decoder, with
// the escape delay measured from the last byte that arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "clubbook/platform/key_decoder.h"

namespace cb {

class TerminalInput {
 public:
  TerminalInput(int fd, int escape_delay_ms) : fd_(fd), escape_delay_ms_(escape_delay_ms) {}

  // The next decoded key (or refusal, or dropped byte); nothing when no key came within
  // timeout_ms, a signal came, or the terminal is gone. Bytes of a key not yet complete stay
  // for the next call.
  std::optional<DecodedKey> next(int timeout_ms);
  // True once the terminal has been closed (every read fails or ends).
  bool hung_up() const { return hung_up_; }

 private:
  enum class Wait { kBytes, kTimeout, kInterrupted };
  Wait read_more(int timeout_ms);
  DecodedKey take(DecodedKey key);

  int fd_;
  int escape_delay_ms_;
  std::vector<std::uint8_t> pending_;
  bool hung_up_ = false;
};

}  // namespace cb
