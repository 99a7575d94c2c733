// The PC's text page: 25 rows of 80 cells, each a CP437 character byte followed by its
// attribute byte. This array is the one source of truth for what the screen shows; the
// terminal backend only mirrors it, and tests read it directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace cb {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kBytesPerRow = kScreenColumns * 2;
constexpr int kScreenBytes = kBytesPerRow * kScreenRows;

class VideoMemory {
 public:
  VideoMemory() { clear(0x07); }

  // Raw bytes, laid out as on the PC: cell (r, c) at r * kBytesPerRow + c * 2.
  std::uint8_t* bytes() { return bytes_.data(); }
  const std::uint8_t* bytes() const { return bytes_.data(); }

  std::uint8_t char_at(int row, int col) const { return bytes_[offset(row, col)]; }
  std::uint8_t attr_at(int row, int col) const { return bytes_[offset(row, col) + 1]; }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    bytes_[offset(row, col)] = ch;
    bytes_[offset(row, col) + 1] = attr;
  }
  void clear(std::uint8_t attr);

  // One screen row as CP437 bytes (80 characters), and as UTF-8 text.
  std::string row_bytes(int row) const;
  std::string row_text(int row) const;
  // The whole page as 25 lines of UTF-8 text joined by '\n' (for tests and failure messages).
  std::string text() const;

 private:
  static std::size_t offset(int row, int col) {
    return static_cast<std::size_t>(row) * kBytesPerRow + static_cast<std::size_t>(col) * 2;
  }
  std::array<std::uint8_t, kScreenBytes> bytes_{};
};

}  // namespace cb
