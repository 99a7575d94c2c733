/*
 * Turns what curses or the terminal delivers into BIOS key codes with two constant tables and
 * three stateless lookups. The sequence table is handed out whole, so that the terminal backend
 * can register it with curses at start-up. The lookups then translate one key at a time: curses
 * key codes, plain bytes, and the byte that follows ESC. They share 0 as the answer for "no key",
 * which the backend's read loop skips and its ESC handling takes as "not an Alt key".
 */
#include "clubbook/platform/terminal_keys.h"

#include <curses.h>

#include "clubbook/platform/keys.h"

namespace cb {

namespace {

// The backend gives row i the curses code KEY_MAX + 1 + i and looks the BIOS code up by the same
// i, so the order of the rows carries no meaning. Several rows may share one BIOS code.
constexpr KeySequence kSequences[] = {
    // Arrows in normal and application cursor mode.
    {"\033[A", key::kUp},
    {"\033[B", key::kDown},
    {"\033[C", key::kRight},
    {"\033[D", key::kLeft},
    {"\033OA", key::kUp},
    {"\033OB", key::kDown},
    {"\033OC", key::kRight},
    {"\033OD", key::kLeft},
    // Home and End: xterm, application mode, tmux and the console, rxvt.
    {"\033[H", key::kHome},
    {"\033OH", key::kHome},
    {"\033[1~", key::kHome},
    {"\033[7~", key::kHome},
    {"\033[F", key::kEnd},
    {"\033OF", key::kEnd},
    {"\033[4~", key::kEnd},
    {"\033[8~", key::kEnd},
    {"\033[5~", key::kPgUp},
    {"\033[6~", key::kPgDn},
    {"\033[2~", key::kIns},
    {"\033[3~", key::kDel},
    {"\033[Z", key::kShiftTab},
    // Ctrl with Home, End, arrows and pages: xterm modifier 5 and the rxvt '^' forms.
    {"\033[1;5H", key::kCtrlHome},
    {"\033[1;5F", key::kCtrlEnd},
    {"\033[7^", key::kCtrlHome},
    {"\033[8^", key::kCtrlEnd},
    {"\033[1;5D", key::kCtrlLeft},
    {"\033[1;5C", key::kCtrlRight},
    {"\033[5;5~", key::kCtrlPgUp},
    {"\033[6;5~", key::kCtrlPgDn},
    {"\033[5^", key::kCtrlPgUp},
    {"\033[6^", key::kCtrlPgDn},
    {"\033Od", key::kCtrlLeft},
    {"\033Oc", key::kCtrlRight},
    // Function keys: xterm, the Linux console, rxvt and PuTTY.
    {"\033OP", key::f(1)},
    {"\033OQ", key::f(2)},
    {"\033OR", key::f(3)},
    {"\033OS", key::f(4)},
    {"\033[[A", key::f(1)},
    {"\033[[B", key::f(2)},
    {"\033[[C", key::f(3)},
    {"\033[[D", key::f(4)},
    {"\033[[E", key::f(5)},
    {"\033[11~", key::f(1)},
    {"\033[12~", key::f(2)},
    {"\033[13~", key::f(3)},
    {"\033[14~", key::f(4)},
    {"\033[15~", key::f(5)},
    {"\033[17~", key::f(6)},
    {"\033[18~", key::f(7)},
    {"\033[19~", key::f(8)},
    {"\033[20~", key::f(9)},
    {"\033[21~", key::f(10)},
};

struct CursesKey {
  int curses;
  int bios;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, key::kUp},       {KEY_DOWN, key::kDown},     {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight}, {KEY_HOME, key::kHome},     {KEY_END, key::kEnd},
    {KEY_PPAGE, key::kPgUp},  {KEY_NPAGE, key::kPgDn},    {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},      {KEY_BTAB, key::kShiftTab}, {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter}, {KEY_A1, key::kHome},       {KEY_C1, key::kEnd},
    {KEY_A3, key::kPgUp},     {KEY_C3, key::kPgDn},       {KEY_FIND, key::kHome},
    {KEY_SELECT, key::kEnd},
};

}  // namespace

std::span<const KeySequence> key_sequences() {
  // The span points into a constant array with static lifetime, so callers may keep it.
  return kSequences;
}

int bios_code_of_curses_key(int curses_key) {
  for (const CursesKey& k : kCursesKeys)
    if (k.curses == curses_key) return k.bios;
  // Function keys are computed, not listed: KEY_F(10) gives key::f(10), while KEY_F(11) falls
  // through to 0.
  for (int n = 1; n <= 10; ++n)
    if (curses_key == KEY_F(n)) return key::f(n);
  return 0;
}

int bios_code_of_byte(int byte) {
  // Ctrl-J and Ctrl-H arrive as the bytes 0x0A and 0x08, so they read as Enter and Backspace; Tab
  // stays 9.
  switch (byte) {
    case 0:
      return 0;
    case '\n':
    case '\r':
      return key::kEnter;
    case 0x7F:
    case 0x08:
      return key::kBackspace;
    default:
      return byte & 0xFF;
  }
}

int bios_code_after_escape(int byte) {
  if (byte == '\t') return key::kShiftTab;
  // The range is tested before the cast to char because the backend passes a wide character here:
  // 0x161 cut to 8 bits would be 0x61, the letter a.
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'))
    return key::alt(static_cast<char>(byte));
  return 0;
}

}  // namespace cb
