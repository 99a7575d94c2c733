// The DOS console as handle 1 shows it when standard output is the terminal: bytes appear at
// the cursor, CR returns, LF moves down and scrolls at the bottom, BS steps back, BEL beeps,
// TAB goes to the next multiple of 8; every other byte shows as its glyph.
#pragma once

#include <cstddef>

namespace cb {

void console_write(const unsigned char* bytes, std::size_t count);

}  // namespace cb
