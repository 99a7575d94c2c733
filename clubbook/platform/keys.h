// Key codes in the PC BIOS encoding: an ordinary key is its character code 1..255, an
// extended key is its scan code times 256.
#pragma once

#include <string>

namespace cb {

namespace key {
// Ctrl plus a letter: the letter's place in the alphabet (Ctrl-A 1 ... Ctrl-Z 26). Every
// control key is spelt here, once.
constexpr int ctrl(char letter) {
  return letter - 'A' + 1;
}
constexpr int kCtrlA = ctrl('A');
constexpr int kCtrlB = ctrl('B');
constexpr int kCtrlC = ctrl('C');
constexpr int kCtrlD = ctrl('D');
constexpr int kCtrlE = ctrl('E');
constexpr int kCtrlF = ctrl('F');
constexpr int kCtrlG = ctrl('G');
constexpr int kBackspace = ctrl('H');
constexpr int kTab = ctrl('I');
constexpr int kCtrlL = ctrl('L');
constexpr int kEnter = ctrl('M');
constexpr int kCtrlN = ctrl('N');
constexpr int kCtrlQ = ctrl('Q');
constexpr int kCtrlR = ctrl('R');
constexpr int kCtrlS = ctrl('S');
constexpr int kCtrlV = ctrl('V');
constexpr int kCtrlW = ctrl('W');
constexpr int kCtrlX = ctrl('X');
constexpr int kCtrlY = ctrl('Y');
constexpr int kCtrlZ = ctrl('Z');
constexpr int kEsc = 27;
constexpr int kShiftTab = 0x0F00;
constexpr int kUp = 0x4800;
constexpr int kDown = 0x5000;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr int kHome = 0x4700;
constexpr int kEnd = 0x4F00;
constexpr int kPgUp = 0x4900;
constexpr int kPgDn = 0x5100;
constexpr int kIns = 0x5200;
constexpr int kDel = 0x5300;
constexpr int kCtrlLeft = 0x7300;
constexpr int kCtrlRight = 0x7400;
constexpr int kCtrlEnd = 0x7500;
constexpr int kCtrlPgDn = 0x7600;
constexpr int kCtrlHome = 0x7700;
constexpr int kCtrlPgUp = 0x8400;
constexpr int kF1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
constexpr int kF10 = 0x4400;
constexpr int f(int n) {
  return (0x3A + n) * 256;
}
// Alt plus a letter: the letter key's scan code times 256 (Alt-A 0x1E00, Alt-X 0x2D00).
int alt(char letter);
}  // namespace key

// A readable name for a key code ("Ctrl-Home", "Alt-A", "'x'", "0x1234"), for test output.
std::string key_name(int code);

}  // namespace cb
