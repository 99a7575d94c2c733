#include "clubbook/ui/window_handle_output.h"

#include <algorithm>
#include <cstring>

#include "clubbook/platform/platform.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kBlankPiece = 80;
constexpr char kFormFeed = 0x0C;

}  // namespace

void handle_output_bytes(const Window& w, const char* bytes, int count) {
  if (count > 0) handle_write(w.output_handle, bytes, static_cast<std::size_t>(count));
}

void handle_output_move(Window& w, int row, int col) {
  if (row < w.write_row || (row == w.write_row && col < w.write_col)) {
    handle_output_bytes(w, &kFormFeed, 1);
    w.write_row = 0;
    w.write_col = 0;
  }
  for (; w.write_row < row; ++w.write_row) {
    handle_output_bytes(w, "\r\n", 2);
    w.write_col = 0;
  }
  char blanks[kBlankPiece];
  std::memset(blanks, ' ', sizeof blanks);
  while (w.write_col < col) {
    int piece = std::min(col - w.write_col, kBlankPiece);
    handle_output_bytes(w, blanks, piece);
    w.write_col += piece;
  }
}

void window_form_feed() {
  Window* w = window_current_record();
  if (!w) return;
  handle_output_bytes(*w, &kFormFeed, 1);
  w->write_row = 0;
  w->write_col = 0;
}

}  // namespace cb
