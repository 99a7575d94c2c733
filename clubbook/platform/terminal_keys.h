// How terminal input becomes BIOS key codes: the escape sequences the terminal may send for
// each extended key (both cursor-key modes, the tmux, Linux console and rxvt spellings and
// the xterm modifier forms that terminfo often lacks), and the mapping of curses key codes.
#pragma once

#include <span>

namespace cb {

struct KeySequence {
  const char* bytes;
  int bios_code;
};

// Every sequence the decoder registers with the terminal library.
std::span<const KeySequence> key_sequences();

// The BIOS code of a curses function-key code (KEY_UP ...), or 0 when it has none.
int bios_code_of_curses_key(int curses_key);

// The BIOS code of an ordinary character read from the terminal (already CP437 or ASCII):
// CR and LF are Enter, DEL and BS are Backspace, NUL is dropped (0).
int bios_code_of_byte(int byte);

// The key that ESC followed quickly by this byte stands for: Alt plus a letter (either case),
// ESC TAB as Shift-Tab (the Linux console's spelling); 0 for anything else.
int bios_code_after_escape(int byte);

}  // namespace cb
