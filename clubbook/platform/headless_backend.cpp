/*
 * Key requests record and report the screen copied at the last flush, not later changes to the
 * video memory.
 */
#include "clubbook/platform/headless_backend.h"

namespace cb {

void HeadlessBackend::flush(const VideoMemory& video, const CursorState& cursor) {
  ++flushes;
  last_video = video;
  last_cursor = cursor;
  if (keep_flushed_screens) flushed_screens.push_back(video);
}

int HeadlessBackend::read_key() {
  // Comes before the queue check, so the request that throws is recorded too.
  if (keep_screens_at_keys) {
    screens_at_keys.push_back(last_video);
    cursors_at_keys.push_back(last_cursor);
  }
  if (keys_.empty()) throw OutOfKeys(last_video.text());
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace cb
