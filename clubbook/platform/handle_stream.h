// The byte stream of a DOS handle that text is placed on by line and column, as a window in
// output-handle mode or a printed report places it: the print head stands at a line and a
// column of the current page, and text at (row, col) brings it there first, with a form feed
// when that lies before the head (the new page starts at row 0, column 0), then CR LF for each
// row down and blanks up to the column. Text passing the right edge goes on at column 0 of the
// next row; text ending at the edge leaves the head at column 0 of the next row without a line
// break sent. The bytes collect in a buffer the stream owns until its owner hands them on.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace cb {

class HandleStream {
 public:
  explicit HandleStream(int width) : width_(width > 0 ? width : 1) {}

  int width() const { return width_; }
  void set_width(int width) { width_ = width > 0 ? width : 1; }
  // The print head.
  int row() const { return row_; }
  int column() const { return col_; }

  // The text at (row, col): a negative row or column counts as 0, a column at or past the
  // width carries into the rows below. With no text (a length of 0) only the head moves; a
  // negative length leaves the head at (row, col) with no byte sent.
  void text(int row, int col, const char* text, int length);
  // The head to (row, col), a column past the width carried into the rows below.
  void move(int row, int col);
  void form_feed();
  // text(row() + 1, 0, text, length) in one step for a line that fits the width, as every
  // game line of a report does.
  void next_line(const char* text, int length) {
    if (length <= 0 || length > width_ || row_ < -1) return this->text(row_ + 1, 0, text, length);
    char* at = room(static_cast<std::size_t>(length) + 2);
    at[0] = '\r';
    at[1] = '\n';
    std::memcpy(at + 2, text, static_cast<std::size_t>(length));
    size_ += static_cast<std::size_t>(length) + 2;
    bool at_edge = length == width_;
    row_ += at_edge ? 2 : 1;
    col_ = at_edge ? 0 : length;
  }
  // The head is taken to stand at (row, col) with no byte sent (a window cleared).
  void place_head(int row, int col) {
    row_ = row;
    col_ = col;
  }

  // The bytes not yet handed on.
  const char* data() const { return buffer_.data(); }
  std::size_t size() const { return size_; }
  // The first count bytes have been handed on.
  void drop(std::size_t count);

 private:
  // Room for count more bytes at the end of the buffer.
  char* room(std::size_t count) {
    if (buffer_.size() - size_ < count) grow(count);
    return buffer_.data() + size_;
  }
  void grow(std::size_t count);
  void append(const char* bytes, std::size_t count);
  void carry_columns(int& row, int& col) const;

  int width_;
  int row_ = 0;
  int col_ = 0;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

}  // namespace cb
