// Output-handle mode: a window whose output handle is 0 or more sends its writes as a byte
// stream to that DOS handle. The write position is then the print head's line and column on
// the current page; the window's HandleStream makes the bytes, and each write hands them to
// the handle.
#pragma once

#include "clubbook/ui/window.h"

namespace cb {

// The text at (row, col), wrapping at the window's width (see HandleStream::text).
void handle_output_text(Window& w, int row, int col, const char* text, int length);
// Brings the print head to (row, col): a form feed when that lies before the write position,
// then CR LF per row and blanks.
void handle_output_move(Window& w, int row, int col);

}  // namespace cb
