// Windows: rectangles of the 80 x 25 text screen with their own write position, attributes,
// optional frame and title, and optional saved copies of their cells (the image) and of what
// lies beneath them (the background). Windows live in the window table and are named by their
// index there; exactly one window is current and receives every write and setting. A window
// in output-handle mode turns the same writes into a byte stream on a DOS handle (the printer
// or standard output) through the HandleStream it owns.
//
// Rows and columns passed to the window operations are relative to the current window's
// interior unless an operation speaks of screen coordinates. An attribute is a PC text
// attribute in the low 8 bits of an int; a negative attribute given to a setter leaves the
// attribute as it is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "clubbook/platform/handle_stream.h"
#include "clubbook/platform/keys.h"

namespace cb {

// Frame characters in the order top, bottom, left, right, top-left, top-right, bottom-left,
// bottom-right (code page 437).
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr FrameChars kDoubleFrame = {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
inline constexpr FrameChars kSingleFrame = {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};

inline constexpr int kDefaultTextAttribute = 0x1E;
inline constexpr int kClearScreenAttribute = 0x07;
inline constexpr int kDefaultEntryAttribute = 0x70;
inline constexpr int kDefaultMenuTextAttribute = 0x0E;
inline constexpr int kDefaultBarAttribute = 0x70;

// The window record. Top, left, width and height always describe the interior; a frame takes
// the ring around it. A saved buffer holds width x height x 2 raw video bytes of the widened
// rectangle (frame included); nullopt means the window keeps no such buffer.
struct Window {
  int next = -1;           // following window on the display list
  int previous = -1;       // preceding window on the display list
  int output_handle = -1;  // -1: the screen; 0 or more: the DOS handle that receives the text
  int top = 0;
  int left = 0;
  int write_row = 0;
  int write_col = 0;
  int width = 0;
  int area_bytes = 0;  // width x height x 2 of the rectangle last measured
  int height = 0;
  bool displayed = false;
  std::optional<FrameChars> frame;
  int frame_attribute = 0;
  int text_attribute = kDefaultTextAttribute;
  std::optional<std::vector<std::uint8_t>> image;       // own cells, taken when covered
  std::optional<std::vector<std::uint8_t>> background;  // cells under it, taken when shown
  int title_row = 0;                                    // counted from the frame's top-left corner
  int title_col = 0;                                    // negative: centred
  std::optional<std::string> title;
  int title_attribute = 0;
  // Field entry.
  int first_entry_field = -1;
  int last_entry_field = -1;
  int release_fields_after_read = -1;
  std::array<char, 2> entry_delimiters = {0, 0};
  int entry_attribute = kDefaultEntryAttribute;
  // Menus.
  int first_menu_item = -1;
  int last_menu_item = -1;
  int start_item = -1;
  int horizontal = 0;
  int item_width = 0;
  int letter_mode = 1;
  int ignore_case = 1;
  int menu_text_attribute = kDefaultMenuTextAttribute;
  int bar_attribute = kDefaultBarAttribute;
  int redraw_request = 0;
  int leave_on_cross_arrows = 0;
  int exit_key1 = key::kEsc;
  int exit_key2 = key::kCtrlC;
  int exit_range_low = 0;
  int exit_range_high = 0;
  // Output-handle mode: the stream the writes become, its head kept at the write position.
  HandleStream stream{1};
};

// --- The window table ---------------------------------------------------------------------

// Creates the window table (room for max(window_count, 1), growing by 5) and the full-screen
// window, and the entry-field and menu-item tables when their counts are positive. -1 when a
// table cannot be created.
int windows_init(int window_count, int entry_field_count, int menu_item_count);
// Defines a window and makes it current; -1 when the table cannot grow.
int window_define(int top, int left, int bottom, int right);
// Makes the window current (a negative reference only asks); returns the previous current one.
int window_select(int window);
void window_activate(int window);    // negative: the current window
void window_deactivate(int window);  // negative: the current window
void window_close(int window);       // negative: the current window; the caller deactivates

// The record of a window, null when the reference names no defined window. The address is
// valid only until the next window is defined (the table may move when it grows).
Window* window_record(int window);
// The current window (-1 before the table exists), its record, and the full-screen window.
int window_current();
Window* window_current_record();
int window_full_screen();
// The display list: its head and the top window (-1 when none).
int window_list_head();
int window_top();
// True when the reference is a defined window on the display list.
bool window_on_display_list(int window);

// Throws away the window table, the menu-item and entry-field tables, the browse and all
// module state, as before start-up. The entry fields and menu items hang off the window
// table: windows_init makes their tables, window_close releases a window's own.
void windows_reset();

// --- Settings of the current window ------------------------------------------------------

void window_frame(const FrameChars& chars, int attribute);
void window_title(int row, int col, const char* text, int attribute);
int window_attribute(int attribute);  // returns the text attribute now in force
void window_keep_image();
void window_keep_background();
int window_set_width(int columns);     // returns the width
int window_set_height(int rows);       // returns the height
int window_output_handle(int handle);  // below -1 only asks; returns the previous handle

// --- Writing to the current window -------------------------------------------------------

void window_clear(int row);
void window_write_text(int row, int col, const char* text, int length);
void window_write_string(int row, int col, const char* text);
void window_write_attribute(int row, int col, const char* text, int length, int attribute);
void window_repeat_char(int row, int col, char character, int count);
void window_write_int(int row, int col, std::int16_t value, int width);
void window_write_long(int row, int col, std::int32_t value, int width);
void window_write_double(int row, int col, double value, int width, int decimals);
int window_row();
int window_column();
void window_move_to(int row, int col);
void window_form_feed();
void window_place_cursor(int row, int col);  // negative row or column: hide

// --- Screen, keys and exit ---------------------------------------------------------------

void cursor_shape(int start_line, int end_line);
// Writes count characters with one attribute straight into video memory at a screen cell.
void screen_write_cells(int row, int col, const char* text, int count, int attribute);
int read_key();
[[noreturn]] void screen_exit(int code);

// The menu and entry message lines (row 24): a null text clears the line.
void menu_message(const char* text);
void entry_message(const char* text);

// A centred, framed message box: the title on the top frame line and one line of text per
// further argument (the list ends at the first null). Waits for a key and returns it; -1 when
// the title is null.
int popup_message(const char* title, std::initializer_list<const char*> lines = {});

}  // namespace cb
