// Output-handle mode: a window whose output handle is 0 or more sends its writes as a byte
// stream to that DOS handle. The write position is then the print head's line and column on
// the current page.
#pragma once

#include "clubbook/ui/window.h"

namespace cb {

// Brings the print head to (row, col): a form feed when that lies before the write position,
// then CR LF per row and blanks in pieces of at most 80.
void handle_output_move(Window& w, int row, int col);
void handle_output_bytes(const Window& w, const char* bytes, int count);
// handle_output_move and then the bytes; a short move and text go to the handle as one run.
void handle_output_text(Window& w, int row, int col, const char* text, int count);

}  // namespace cb
