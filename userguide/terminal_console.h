// The console on a Linux terminal. The screen and the keyboard are the
// terminal itself (/dev/tty), so that standard output can be redirected while
// the keyboard still drives the program; manual pages go to standard output.
#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

#include "userguide/console.h"
#include "userguide/key_reader.h"

namespace cb {

class TerminalConsole final : public Console, private ByteSource {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clear_screen() override;
  void show_line(std::string_view text) override;
  void show_text(std::string_view text) override;
  void write_page_line(std::string_view text) override;
  std::optional<char> read_input_char() override;
  KeyPress read_key() override;
  KeyPress read_key_echoed() override;
  void wait_seconds(int seconds) override;

 private:
  std::optional<unsigned char> next() override;
  std::optional<unsigned char> next_soon() override;
  void refuse() override;

  bool has_terminal() const { return tty_ >= 0; }
  void write_screen(std::string_view bytes);
  KeyPress next_key();

  int tty_ = -1;  // -1 without a terminal: the screen is standard output, the keys standard input
  bool line_open_ = false;        // the cursor stands after text that had no line end
  bool pages_on_screen_ = false;  // standard output is the terminal too
  KeyReader keys_{*this};
};

}  // namespace cb
