// The window table's module state and the internal steps that the window operations share:
// widening and narrowing a framed window, saving and restoring a rectangle of video memory,
// blanking a rectangle, and the display list's links.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/ui/record_table.h"
#include "clubbook/ui/window.h"

namespace cb {

struct WindowModule {
  std::unique_ptr<RecordTable<Window>> table;
  int head = -1;
  int top = -1;
  int current = -1;
  int full_screen = -1;
  // Screen geometry, refreshed from the BIOS at every window_define.
  int rows = 25;
  int columns = 80;
  bool colour = true;
  // Lengths of the texts last shown on the two message lines.
  int menu_line_length = 0;
  int entry_line_length = 0;
  bool error_window_installed = false;
  ErrorReporter replaced_reporter;
};

// Inline: every window write asks for it, several times over.
inline WindowModule& window_module() {
  static WindowModule module;
  return module;
}
// Creates the window table (room for 10) and the full-screen window when there is no table.
bool window_table_ensure();

// Screen geometry in video-memory bytes, clipped to the page the platform keeps.
int screen_bytes_per_row();
int screen_bytes();

// Widening adds the frame ring to the stored rectangle, narrowing takes it off again; both do
// nothing for a window without a frame.
void window_widen(Window& w);
void window_narrow(Window& w);
void window_measure(Window& w);  // area bytes from width and height
// A zero-filled buffer of the given size; error 900 and no buffer when memory runs out.
void window_allocate_buffer(std::optional<std::vector<std::uint8_t>>& buffer, int bytes);
// Zero-filled buffers of the window's present area bytes in place of the ones it has.
void window_reallocate_buffers(Window& w);
// Raw copies between the window's rectangle on the screen and a buffer, row by row.
void save_rectangle(const Window& w, std::vector<std::uint8_t>& buffer);
void restore_rectangle(const Window& w, const std::vector<std::uint8_t>& buffer);
// The BIOS scroll with a count of 0: blanks a screen rectangle with an attribute.
void blank_rectangle(int top, int left, int height, int width, int attribute);

// Display list links.
void display_list_unlink(int window);
void display_list_insert_after(int window, int after);
void display_list_insert_front(int window);

// The error window becomes the reporter of report_error while the window table exists.
void error_window_install();
void error_window_uninstall();

}  // namespace cb
