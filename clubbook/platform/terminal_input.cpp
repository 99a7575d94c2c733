#include "clubbook/platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace cb {

std::optional<DecodedKey> TerminalInput::next(int timeout_ms) {
  for (;;) {
    if (!pending_.empty()) {
      DecodedKey key = decode_key(pending_, false);
      if (key.kind != DecodedKind::kIncomplete) return take(key);
      // The rest of a sequence follows at once when it comes at all.
      Wait wait = read_more(escape_delay_ms_);
      if (wait == Wait::kInterrupted) return std::nullopt;
      if (wait == Wait::kTimeout) return take(decode_key(pending_, true));
      continue;
    }
    if (read_more(timeout_ms) != Wait::kBytes) return std::nullopt;
  }
}

DecodedKey TerminalInput::take(DecodedKey key) {
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(key.length));
  return key;
}

TerminalInput::Wait TerminalInput::read_more(int timeout_ms) {
  if (hung_up_) return Wait::kTimeout;
  pollfd tty{fd_, POLLIN, 0};
  int ready = ::poll(&tty, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Wait::kInterrupted : Wait::kTimeout;
  if (ready == 0) return Wait::kTimeout;
  if (!(tty.revents & POLLIN)) {
    hung_up_ = (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    return Wait::kTimeout;
  }
  std::uint8_t bytes[256];
  ssize_t got = ::read(fd_, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::kInterrupted;
  if (got <= 0) {
    // End of file or an error on a terminal that said it was readable: it is gone.
    hung_up_ = true;
    return Wait::kTimeout;
  }
  pending_.insert(pending_.end(), bytes, bytes + got);
  return Wait::kBytes;
}

}  // namespace cb
