/*
 * Turns text placed by row and column into a plain run of bytes with form feeds, line breaks and
 * blanks. The text method splits its input at the right edge and lets move bring the head to each
 * piece; the head and the buffer advance together, so the distance to the next position is always
 * counted from what was already sent.
 */
#include "clubbook/platform/handle_stream.h"

#include <algorithm>

namespace cb {

namespace {

constexpr char kFormFeed = 0x0C;
constexpr std::size_t kFirstRoom = 4096;

}  // namespace

void HandleStream::carry_columns(int& row, int& col) const {
  // With a width of 80, row 3 and column 165 become row 5 and column 5.
  if (col >= width_) {
    row += col / width_;
    col %= width_;
  }
}

void HandleStream::text(int row, int col, const char* text, int length) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  carry_columns(row, col);
  if (length == 0 || text == nullptr) return move(row, col);
  while (length > 0) {
    int piece = std::min(length, width_ - col);
    move(row, col);
    append(text, static_cast<std::size_t>(piece));
    col += piece;
    text += piece;
    length -= piece;
    if (col >= width_) {
      row += 1;
      col = 0;
    }
  }
  row_ = row;
  col_ = col;
}

void HandleStream::move(int row, int col) {
  carry_columns(row, col);
  // The form feed puts the head at (0, 0), so the steps below count from the new page: from (10,
  // 5) to (2, 3) gives a form feed, two line breaks and three blanks.
  if (row < row_ || (row == row_ && col < col_)) form_feed();
  if (row > row_) {
    auto breaks = static_cast<std::size_t>(row - row_);
    char* at = room(2 * breaks);
    for (std::size_t i = 0; i < breaks; ++i, at += 2) std::memcpy(at, "\r\n", 2);
    size_ += 2 * breaks;
    row_ = row;
    col_ = 0;
  }
  if (col > col_) {
    auto blanks = static_cast<std::size_t>(col - col_);
    std::memset(room(blanks), ' ', blanks);
    size_ += blanks;
    col_ = col;
  }
}

void HandleStream::form_feed() {
  append(&kFormFeed, 1);
  row_ = 0;
  col_ = 0;
}

void HandleStream::drop(std::size_t count) {
  count = std::min(count, size_);
  if (count < size_) std::memmove(buffer_.data(), buffer_.data() + count, size_ - count);
  size_ -= count;
}

void HandleStream::grow(std::size_t count) {
  // The vector's size is the room and size_ the part in use. Doubling keeps repeated appends
  // cheap: a full 4096 bytes asked for 10 more becomes 8192.
  buffer_.resize(std::max({size_ + count, 2 * buffer_.size(), kFirstRoom}));
}

void HandleStream::append(const char* bytes, std::size_t count) {
  if (count == 0) return;
  std::memcpy(room(count), bytes, count);
  size_ += count;
}

}  // namespace cb
