/*
 * Converts between letters, key codes and readable names. key::alt builds the extended code of a
 * letter from the scan code table, and key_name goes back by comparing a code with the named keys,
 * F1 to F10 and the Alt letters in turn. Only a code that matches none of these gets a control,
 * quoted or hexadecimal form, so 13 is "Enter" and not "Ctrl-M".
 */
#include "clubbook/platform/keys.h"

#include <cctype>
#include <cstdio>

namespace cb {

namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr unsigned char kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct NamedKey {
  int code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {key::kEnter, "Enter"},
    {key::kEsc, "Esc"},
    {key::kTab, "Tab"},
    {key::kBackspace, "Backspace"},
    {key::kShiftTab, "Shift-Tab"},
    {key::kUp, "Up"},
    {key::kDown, "Down"},
    {key::kLeft, "Left"},
    {key::kRight, "Right"},
    {key::kHome, "Home"},
    {key::kEnd, "End"},
    {key::kPgUp, "PgUp"},
    {key::kPgDn, "PgDn"},
    {key::kIns, "Ins"},
    {key::kDel, "Del"},
    {key::kCtrlLeft, "Ctrl-Left"},
    {key::kCtrlRight, "Ctrl-Right"},
    {key::kCtrlHome, "Ctrl-Home"},
    {key::kCtrlEnd, "Ctrl-End"},
    {key::kCtrlPgUp, "Ctrl-PgUp"},
    {key::kCtrlPgDn, "Ctrl-PgDn"},
};

}  // namespace

// The cast keeps a negative char out of toupper, where it is undefined. For 'x' the index is 23
// and the result 0x2D * 256 = 0x2D00; anything but a letter gives 0.
int key::alt(char letter) {
  int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return 0;
  return kLetterScanCodes[upper - 'A'] * 256;
}

std::string key_name(int code) {
  for (const NamedKey& k : kNamedKeys)
    if (k.code == code) return k.name;
  char buf[16];
  for (int n = 1; n <= 10; ++n)
    if (code == key::f(n)) {
      std::snprintf(buf, sizeof buf, "F%d", n);
      return buf;
    }
  for (char c = 'A'; c <= 'Z'; ++c)
    if (code == key::alt(c)) {
      std::snprintf(buf, sizeof buf, "Alt-%c", c);
      return buf;
    }
  if (code >= 1 && code < 32) {
    std::snprintf(buf, sizeof buf, "Ctrl-%c", 'A' + code - 1);
  } else if (code >= 32 && code < 127) {
    std::snprintf(buf, sizeof buf, "'%c'", code);
  } else {
    // The mask keeps the text to four digits: -1 shows as 0xFFFF.
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code) & 0xFFFFu);
  }
  return buf;
}

}  // namespace cb
