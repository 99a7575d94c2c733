#include "clubbook/ui/window_handle_output.h"

#include <algorithm>
#include <cstring>

#include "clubbook/platform/platform.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kBlankPiece = 80;
constexpr char kFormFeed = 0x0C;
constexpr int kRunRoom = 512;  // a report line with its line break and leading blanks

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

// The bytes handle_output_move sends, gathered in front of the text: a form feed, the line
// breaks, the blanks (one piece of them at most). A longer move or text goes the general way.
void handle_output_text(Window& w, int row, int col, const char* text, int count) {
  bool back = row < w.write_row || (row == w.write_row && col < w.write_col);
  int from_row = back ? 0 : w.write_row;
  int from_col = back ? 0 : w.write_col;
  int breaks = row - from_row;
  int blanks = breaks > 0 ? col : std::max(col - from_col, 0);
  int move = (back ? 1 : 0) + 2 * breaks + blanks;
  if (row < 0 || col < 0 || breaks > kRunRoom || blanks > kBlankPiece || count < 0 ||
      move + count > kRunRoom) {
    handle_output_move(w, row, col);
    handle_output_bytes(w, text, count);
    return;
  }
  // Straight into the buffer of the handle's receiver where it lends room, else through a run
  // of our own: the same bytes in one write either way.
  auto length = static_cast<std::size_t>(move + count);
  char run[kRunRoom];
  ByteLender* lender = handle_lender(w.output_handle);
  char* lent = lender != nullptr ? lender->room(length) : nullptr;
  char* at = lent != nullptr ? lent : run;
  if (back) *at++ = kFormFeed;
  for (int i = 0; i < breaks; ++i, at += 2) std::memcpy(at, "\r\n", 2);
  std::memset(at, ' ', static_cast<std::size_t>(blanks));
  at += blanks;
  if (count > 0) std::memcpy(at, text, static_cast<std::size_t>(count));
  if (lent != nullptr) {
    lender->took(length);
  } else {
    handle_output_bytes(w, run, move + count);
  }
  w.write_row = row;
  w.write_col = col;  // not a move back: col is at or after the head's column
}

void window_form_feed() {
  Window* w = window_current_record();
  if (!w) return;
  handle_output_bytes(*w, &kFormFeed, 1);
  w->write_row = 0;
  w->write_col = 0;
}

}  // namespace cb
