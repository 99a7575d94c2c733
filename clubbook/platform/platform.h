// The services of the PC that the toolkit stands on: video memory, cursor, scrolling, keys,
// DOS handles 1 and 4, the clock, the bell and the exit. One Platform state per process; tests
// start each case from a fresh one with a headless backend.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "clubbook/platform/backend.h"
#include "clubbook/platform/video_memory.h"

namespace cb {

constexpr int kHandleStdout = 1;
constexpr int kHandlePrinter = 4;

// Starts the platform on the real terminal (ncursesw). Restores the terminal on every way
// out: normal exit, platform_exit, a fatal error, SIGTERM, SIGHUP, SIGINT; and while the
// program is stopped (SIGTSTP), taking it again and redrawing the screen when it continues.
void platform_start_terminal();
// Starts (or restarts) the platform on a given backend with a blank video memory.
void platform_start(std::unique_ptr<Backend> backend);
// The backend in use (null before a start).
Backend* platform_backend();

VideoMemory& video();
// BIOS video mode (3: colour text) and the column count it reports.
int platform_video_mode();
int platform_columns();

// BIOS scroll of a screen rectangle: n > 0 scrolls up n lines, n < 0 down -n lines, and a
// count of 0 or one not smaller than the height blanks the rectangle with attr.
void platform_scroll(int top, int left, int bottom, int right, int n, int attr);

// Cursor position on the screen (a position off the screen hides it) and shape.
void platform_set_cursor(int row, int col);
void platform_cursor_shape(int start_line, int end_line);
const CursorState& platform_cursor();

// Brings the terminal up to date now (it is also done before every key wait).
void platform_flush();
// Waits for one key, BIOS encoding.
int platform_read_key();
void platform_beep();

// DOS handle writes. Handle 1 shows on the console (the video memory, at the cursor, with CR,
// LF, scrolling and BEL) when standard output is the terminal, else goes to fd 1 unchanged.
// Handle 4 is the printer (see printer.h). Other handles are file descriptors. Returns the
// count written or -1.
long handle_write(int handle, const void* bytes, std::size_t count);

// Local date and time now.
std::tm platform_local_time();
// Bytes of memory the program could still take (for the free-memory figure).
long platform_free_memory();

// Ends the program with the code after giving the terminal back.
[[noreturn]] void platform_exit(int code);

// SIGTERM, SIGHUP, SIGINT and SIGQUIT are taken at the next key wait and handed to the
// terminate handler, which should put the data in order; the default ends the program with
// 128 + the signal's number. The program ends after the handler in any case.
using TerminateHandler = std::function<void(int signal_number)>;
TerminateHandler platform_set_terminate_handler(TerminateHandler handler);
[[noreturn]] void platform_terminate(int signal_number);

}  // namespace cb
