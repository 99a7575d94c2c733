// Writing into the current window: text that wraps at the right edge (and on the screen from
// the last row round to the first), repeated characters, numbers, clearing, the write position
// and the hardware cursor.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/platform.h"
#include "clubbook/ui/window_handle_output.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kRepeatPiece = 120;

// A column at or beyond the width carries over into the rows below.
void carry_columns(const Window& w, int& row, int& col) {
  if (col >= w.width) {
    row += col / w.width;
    col %= w.width;
  }
}

bool writable(const Window* w) {
  return w && w->width > 0 && w->height > 0;
}

}  // namespace

void window_write_text(int row, int col, const char* text, int length) {
  Window* current = window_current_record();
  if (!writable(current)) return;
  Window& w = *current;
  if (w.output_handle >= 0) return handle_output_text(w, row, col, text, length);
  row = std::max(row, 0);
  col = std::max(col, 0);
  carry_columns(w, row, col);
  if (length == 0 || !text) {
    window_move_to(row, col);
    return;
  }
  while (length > 0) {
    int piece = std::min(length, w.width - col);
    if (row >= w.height) row %= w.height;
    screen_write_cells(w.top + row, w.left + col, text, piece, w.text_attribute);
    col += piece;
    text += piece;
    length -= piece;
    if (col >= w.width) {
      row += 1;
      if (row >= w.height) row %= w.height;
      col = 0;
    }
  }
  w.write_row = row;
  w.write_col = col;
}

void window_write_string(int row, int col, const char* text) {
  window_write_text(row, col, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

void window_write_attribute(int row, int col, const char* text, int length, int attribute) {
  Window* w = window_current_record();
  if (!w) return;
  int saved = w->text_attribute;
  if (attribute >= 0) w->text_attribute = attribute;
  window_write_text(row, col, text, length);
  w->text_attribute = saved;
}

void window_repeat_char(int row, int col, char character, int count) {
  // No pieces to write: not even the write position moves (in handle mode that would send
  // line breaks and blanks).
  if (count <= 0) return;
  char piece[kRepeatPiece];
  std::memset(piece, character, sizeof piece);
  int first = std::min(count, kRepeatPiece);
  window_write_text(row, col, piece, first);
  for (count -= first; count > 0; count -= kRepeatPiece) {
    window_write_text(window_row(), window_column(), piece, std::min(count, kRepeatPiece));
  }
}

void window_write_int(int row, int col, std::int16_t value, int width) {
  window_write_long(row, col, value, width);
}

void window_write_long(int row, int col, std::int32_t value, int width) {
  int n = std::abs(width);
  std::string text(n, ' ');
  if (n > 0) long_to_text(value, text.data(), width);
  window_write_text(row, col, text.data(), n);
}

void window_write_double(int row, int col, double value, int width, int decimals) {
  // The conversion buffer holds at most 128 characters of one number.
  int n = std::min(std::abs(width), kConversionBufferSize - 2);
  const char* text = double_to_text(value, width, decimals);
  window_write_text(row, col, text, static_cast<int>(strnlen(text, n)));
}

int window_row() {
  const Window* w = window_current_record();
  return w ? w->write_row : 0;
}

int window_column() {
  const Window* w = window_current_record();
  return w ? w->write_col : 0;
}

void window_move_to(int row, int col) {
  Window* w = window_current_record();
  if (!writable(w)) return;
  carry_columns(*w, row, col);
  if (w->output_handle >= 0) {
    handle_output_move(*w, row, col);
    return;
  }
  if (row >= w->height) row %= w->height;
  w->write_row = row;
  w->write_col = col;
}

void window_clear(int row) {
  if (row < 0) {
    if (!window_table_ensure()) return;
    const WindowModule& m = window_module();
    blank_rectangle(0, 0, m.rows, m.columns, kClearScreenAttribute);
    return;
  }
  Window* w = window_current_record();
  if (!w) return;
  // A row at or below the last row blanks nothing.
  if (row < w->height) {
    blank_rectangle(w->top + row, w->left, w->height - row, w->width, w->text_attribute);
  }
  w->write_row = row;
  w->write_col = 0;
}

void window_place_cursor(int row, int col) {
  const Window* w = window_current_record();
  if (row < 0 || col < 0 || !w) {
    platform_set_cursor(kScreenRows, 0);  // off the screen: hidden
    return;
  }
  // The BIOS takes the row and the column as bytes.
  platform_set_cursor((w->top + row) & 0xFF, (w->left + col) & 0xFF);
}

void cursor_shape(int start_line, int end_line) {
  if (platform_video_mode() == 7) {
    start_line = start_line * 12 / 7;
    end_line = end_line * 12 / 7;
  }
  platform_cursor_shape(start_line, end_line);
}

int read_key() {
  return platform_read_key();
}

void screen_exit(int code) {
  WindowModule& m = window_module();
  if (m.full_screen >= 0) {
    window_select(m.full_screen);
    window_place_cursor(23, 0);
  } else {
    platform_set_cursor(23, 0);
  }
  platform_exit(code);
}

}  // namespace cb
