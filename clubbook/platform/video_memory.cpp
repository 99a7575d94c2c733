/*
 * Fills and reads a text screen stored as pairs of character and attribute bytes; text() joins the
 * rows of row_text(), which converts row_bytes() from CP437 to UTF-8.
 */
#include "clubbook/platform/video_memory.h"

#include "clubbook/platform/cp437.h"

namespace cb {

void VideoMemory::clear(std::uint8_t attr) {
  for (int i = 0; i < kScreenBytes; i += 2) {
    bytes_[i] = ' ';
    bytes_[i + 1] = attr;
  }
}

std::string VideoMemory::row_bytes(int row) const {
  std::string out(kScreenColumns, ' ');
  for (int c = 0; c < kScreenColumns; ++c) out[c] = static_cast<char>(char_at(row, c));
  return out;
}

std::string VideoMemory::row_text(int row) const {
  return cp437_to_utf8(row_bytes(row));
}

std::string VideoMemory::text() const {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    // The newline goes between rows, so none follows the last.
    if (r) out += '\n';
    out += row_text(r);
  }
  return out;
}

}  // namespace cb
