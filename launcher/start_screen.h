// The start screen: a framed box naming the package's two choices.
#pragma once

#include <string>
#include <vector>

namespace cb {

// How box characters reach the terminal.
enum class Encoding { kUtf8, kCp437 };

// The 14 lines of the box, each a frame character, 37 inner characters and a
// frame character, as code page 437 bytes.
std::vector<std::string> start_screen_lines();

// The lines as the screen receives them: each is CR LF, 13 blanks and the
// box line. With `colours`, the screen is first cleared in the terminal's own
// colours, the blanks and the box are yellow on blue, and the colours are put
// back after every line, so that the rest of each row and the shell prompt
// that follows keep the terminal's colours.
std::string start_screen_stream(Encoding encoding, bool colours);

}  // namespace cb
