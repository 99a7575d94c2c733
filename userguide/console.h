// What the manual viewer needs from the machine: the screen, standard input
// and output, the keyboard and the clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb {

// A key press as the viewer receives it. A cursor or function key is two
// presses: the first has code 0, the second the key's own code.
struct KeyPress {
  int code = 0;
  std::string text;  // the character as typed, for echoing; empty for the halves of a sequence
};

class Console {
 public:
  virtual ~Console() = default;

  // Clears the whole screen in yellow on blue and puts the cursor top left.
  virtual void clear_screen() = 0;
  // Writes a line on the screen, followed by a line end.
  virtual void show_line(std::string_view text) = 0;
  // Writes text on the screen at the cursor, without a line end.
  virtual void show_text(std::string_view text) = 0;
  // Writes a line of a manual page to standard output, followed by a line end.
  virtual void write_page_line(std::string_view text) = 0;
  // The next character of standard input; nothing once the input has ended.
  virtual std::optional<char> read_input_char() = 0;
  // One key press from the keyboard, not echoed.
  virtual KeyPress read_key() = 0;
  // One key press from the keyboard, echoed on the screen.
  virtual KeyPress read_key_echoed() = 0;
  // Waits; keys typed meanwhile stay for the next key reads.
  virtual void wait_seconds(int seconds) = 0;
};

}  // namespace cb
