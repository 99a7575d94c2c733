/*
 * Writes bytes into the video memory while following the position in local row and col, and sets
 * the cursor once, after the last byte. A hidden cursor stays where it is: output then starts at
 * the left of the bottom row.
 */
#include "clubbook/platform/console.h"

#include "clubbook/platform/platform.h"

namespace cb {

namespace {

constexpr int kConsoleBlankAttr = 0x07;

void line_feed(int& row) {
  if (row < kScreenRows - 1) {
    ++row;
  } else {
    platform_scroll(0, 0, kScreenRows - 1, kScreenColumns - 1, 1, kConsoleBlankAttr);
  }
}

}  // namespace

void console_write(const unsigned char* bytes, std::size_t count) {
  CursorState cursor = platform_cursor();
  int row = cursor.visible() ? cursor.row : kScreenRows - 1;
  int col = cursor.visible() ? cursor.col : 0;
  VideoMemory& vm = video();
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    switch (b) {
      case '\r':
        col = 0;
        break;
      case '\n':
        line_feed(row);
        break;
      case '\a':
        platform_beep();
        break;
      case '\b':
        if (col > 0) --col;
        break;
      case '\t':
        // The body runs before the test, so a tab at column 8 goes on to 16; from column 3 it
        // blanks five cells.
        do {
          vm.put(row, col, ' ', vm.attr_at(row, col));
          ++col;
        } while (col % 8 != 0 && col < kScreenColumns);
        break;
      default:
        // The character takes the cell's attribute, as the BIOS teletype output does.
        vm.put(row, col, b, vm.attr_at(row, col));
        ++col;
        break;
    }
    // Wrapping right away keeps col inside the row for the next put().
    if (col >= kScreenColumns) {
      col = 0;
      line_feed(row);
    }
  }
  if (cursor.visible()) platform_set_cursor(row, col);
}

}  // namespace cb
