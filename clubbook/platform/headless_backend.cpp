#include "clubbook/platform/headless_backend.h"

namespace cb {

void HeadlessBackend::flush(const VideoMemory& video, const CursorState& cursor) {
  ++flushes;
  last_cursor = cursor;
  last_screen_ = video.text();
}

int HeadlessBackend::read_key() {
  if (keys_.empty()) throw OutOfKeys(last_screen_);
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace cb
