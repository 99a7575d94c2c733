/*
 * Holds the program's one screen image, cursor and backend, and carries keys, output and program
 * exit between them. Drawing changes only the memory image; the backend sees it at a flush, which
 * also comes before each key is read and at exit. Writes to a handle go to the printer, the
 * screen, a capturing backend or the real descriptor. A backend must be started before keys can be
 * read from it, though the other calls do without one.
 */
#include "clubbook/platform/platform.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "clubbook/platform/console.h"
#include "clubbook/platform/printer.h"
#include "clubbook/platform/terminal_backend.h"

namespace cb {

namespace {

struct PlatformState {
  std::unique_ptr<Backend> backend;
  TerminateHandler on_terminate;
  VideoMemory video;
  CursorState cursor;
};

PlatformState& state() {
  static PlatformState s;
  return s;
}

// A write may take only part of the bytes, so it repeats until none are left, and a signal's
// interruption is simply tried again. A result of -1 can therefore follow a partly written block.
long write_fd(int fd, const void* bytes, std::size_t count) {
  const char* p = static_cast<const char*>(bytes);
  std::size_t left = count;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return static_cast<long>(count);
}

// Moves the rows of a rectangle up (n > 0) or down (n < 0) and blanks the rows left free.
void scroll_rows(int top, int left, int bottom, int right, int n, std::uint8_t attr) {
  VideoMemory& vm = state().video;
  int height = bottom - top + 1;
  auto copy_row = [&](int to, int from) {
    for (int c = left; c <= right; ++c) vm.put(to, c, vm.char_at(from, c), vm.attr_at(from, c));
  };
  auto blank_row = [&](int r) {
    for (int c = left; c <= right; ++c) vm.put(r, c, ' ', attr);
  };
  if (n > 0) {
    // Going from the top down reads each row before it is overwritten. For rows 5 to 9 and n = 2,
    // rows 7 to 9 land on 5 to 7, and 8 and 9 are blanked.
    for (int r = top; r + n <= bottom; ++r) copy_row(r, r + n);
    for (int r = bottom - n + 1; r <= bottom; ++r) blank_row(r);
  } else if (n < 0) {
    int m = -n;
    // The mirror case runs from the bottom up for the same reason.
    for (int r = bottom; r - m >= top; --r) copy_row(r, r - m);
    for (int r = top; r < top + m && r <= bottom; ++r) blank_row(r);
  } else {
    for (int r = top; r < top + height; ++r) blank_row(r);
  }
}

}  // namespace

void platform_start_terminal() {
  platform_start(make_terminal_backend());
  // Covers an exit that does not pass through platform_exit. After platform_exit it is a second
  // shutdown of the same backend, so shutdown must bear being called twice. The state exists
  // before this is registered, hence it is still alive when the handler runs.
  std::atexit([] {
    if (Backend* b = platform_backend()) b->shutdown();
  });
}

void platform_start(std::unique_ptr<Backend> backend) {
  PlatformState& s = state();
  if (s.backend) s.backend->shutdown();
  s.backend = std::move(backend);
  s.video.clear(0x07);
  s.cursor = CursorState{};
}

Backend* platform_backend() {
  return state().backend.get();
}

VideoMemory& video() {
  return state().video;
}

int platform_video_mode() {
  return 3;
}
int platform_columns() {
  return kScreenColumns;
}

void platform_scroll(int top, int left, int bottom, int right, int n, int attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenColumns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A shift by the full height or more leaves no row to keep, so it becomes 0, which blanks the
  // whole rectangle.
  if (n >= height || -n >= height) n = 0;
  scroll_rows(top, left, bottom, right, n, static_cast<std::uint8_t>(attr));
}

void platform_set_cursor(int row, int col) {
  state().cursor.row = row;
  state().cursor.col = col;
}

void platform_cursor_shape(int start_line, int end_line) {
  state().cursor.start_line = start_line;
  state().cursor.end_line = end_line;
}

const CursorState& platform_cursor() {
  return state().cursor;
}

void platform_flush() {
  PlatformState& s = state();
  if (s.backend) s.backend->flush(s.video, s.cursor);
}

int platform_read_key() {
  PlatformState& s = state();
  // Pending printer output goes out before the program may wait a long time for a key.
  printer_flush();
  // With no backend the answer is Esc, so the caller does not block.
  if (!s.backend) return 27;
  s.backend->flush(s.video, s.cursor);
  return s.backend->read_key();
}

void platform_beep() {
  if (Backend* b = state().backend.get()) b->beep();
}

long handle_write(int handle, const void* bytes, std::size_t count) {
  if (count == 0) return 0;
  if (handle == kHandlePrinter) return printer_write(bytes, count);
  if (handle == kHandleStdout) {
    Backend* b = state().backend.get();
    if (b && b->stdout_is_console()) {
      console_write(static_cast<const unsigned char*>(bytes), count);
      return static_cast<long>(count);
    }
    // A standard output that is neither console nor captured falls through to the real descriptor.
    if (b && b->captures_stdout()) return b->capture_stdout(bytes, count);
  }
  if (handle < 0) return -1;
  return write_fd(handle, bytes, count);
}

std::tm platform_local_time() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

long platform_free_memory() {
  // MemAvailable: what the system could still give this program without swapping.
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[128];
  long kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "MemAvailable: %ld kB", &kib) == 1) break;
  }
  std::fclose(f);
  // A missing value gives 0, and the upper bound keeps the multiplication from overflowing a
  // 64-bit long.
  return kib > 0 && kib < (1L << 40) ? kib * 1024 : 0;
}

void platform_exit(int code) {
  // The printer is closed first because on_exit may leave by an exception, and the last screen is
  // flushed while the backend is still up.
  printer_close();
  PlatformState& s = state();
  if (s.backend) {
    s.backend->flush(s.video, s.cursor);
    s.backend->on_exit(code);  // a test backend throws here
    s.backend->shutdown();
  }
  std::exit(code);
}

}  // namespace cb

namespace cb {

TerminateHandler platform_set_terminate_handler(TerminateHandler handler) {
  return std::exchange(state().on_terminate, std::move(handler));
}

void platform_terminate(int signal_number) {
  // Works on a copy, so the handler may install another while it runs. If it returns, the program
  // still exits, with the shell's code for a signal: 15 gives 143.
  TerminateHandler handler = state().on_terminate;
  if (handler) handler(signal_number);
  platform_exit(128 + signal_number);
}

}  // namespace cb
