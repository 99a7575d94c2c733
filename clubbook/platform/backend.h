// A backend shows the video memory somewhere and supplies keys: the terminal for the real
// program, a scripted queue for tests.
#pragma once

#include <cstddef>

#include "clubbook/platform/video_memory.h"

namespace cb {

struct CursorState {
  int row = 0;  // screen row; outside 0..24 means hidden
  int col = 0;
  int start_line = 6;  // scan lines of the cursor shape, as the BIOS takes them
  int end_line = 7;
  bool visible() const { return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenColumns; }
  // A shape that covers half of the cell or more is the block (insert mode) shape.
  bool block() const { return end_line - start_line >= 3; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Bring the display up to date with the video memory and the cursor.
  virtual void flush(const VideoMemory& video, const CursorState& cursor) = 0;
  // Wait for one key and return it in the BIOS encoding.
  virtual int read_key() = 0;
  virtual void beep() = 0;
  // Give the terminal back (normal exit, fatal error, signal). Must be safe to call twice.
  virtual void shutdown() = 0;
  // True when handle 1 writes should appear on the video memory rather than go to fd 1.
  virtual bool stdout_is_console() const = 0;
  // A test backend may collect redirected handle 1 bytes instead of writing them to fd 1.
  virtual bool captures_stdout() const { return false; }
  virtual long capture_stdout(const void* /*bytes*/, std::size_t count) {
    return static_cast<long>(count);
  }
  // Called by platform_exit: a real backend returns (the process then exits); a test backend
  // may throw to unwind back into the test.
  virtual void on_exit(int code) = 0;
};

}  // namespace cb
