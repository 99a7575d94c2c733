#include "clubbook/platform/key_decoder.h"

#include <cstdlib>
#include <optional>

#include "clubbook/platform/cp437.h"
#include "clubbook/platform/keys.h"

namespace cb {

namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kDelByte = 0x7F;
constexpr int kAltBackspace = 0x0E00;

// The BIOS scan codes of an extended key alone and with Shift, Ctrl and Alt (the enhanced
// keyboard's). Shift leaves the grey keys as they are.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

enum class Named { kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn };

constexpr ScanCodes kNamedScanCodes[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
};

ScanCodes function_key_scan_codes(int n) {
  if (n == 11) return {0x85, 0x87, 0x89, 0x8B};
  if (n == 12) return {0x86, 0x88, 0x8A, 0x8C};
  auto i = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(0x3B + i), static_cast<std::uint8_t>(0x54 + i),
          static_cast<std::uint8_t>(0x5E + i), static_cast<std::uint8_t>(0x68 + i)};
}

// Modifier bits as the xterm parameter carries them (the parameter is 1 + the bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// As the PC keyboard does it: Alt wins over Ctrl, Ctrl over Shift.
int with_modifiers(ScanCodes codes, int modifiers) {
  std::uint8_t scan = codes.plain;
  if (modifiers & kAlt) {
    scan = codes.alt;
  } else if (modifiers & kCtrl) {
    scan = codes.ctrl;
  } else if (modifiers & kShift) {
    scan = codes.shift;
  }
  return scan * 256;
}

DecodedKey key_of(int code, std::size_t length) {
  return {DecodedKind::kKey, code, length};
}
DecodedKey refused(std::size_t length) {
  return {DecodedKind::kRefused, 0, length};
}
DecodedKey incomplete() {
  return {};
}
// What a sequence cut at length bytes gives: wait for more, or refuse it after a pause.
DecodedKey cut(std::size_t length, bool paused) {
  return paused ? refused(length) : incomplete();
}

// No key's sequence is longer. A longer one is refused at this length, so that a terminal
// sending parameter bytes without end cannot make the pending input grow without end.
constexpr std::size_t kLongestSequence = 64;

bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool is_letter(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// The numbers of a parameter string "1;5": at most four, each below 1000, none empty but the
// first (ESC [ ; 5 H means 1;5). Nothing for private markers, sub-parameters or too many.
struct Parameters {
  int values[4] = {0, 0, 0, 0};
  int count = 0;
};

std::optional<Parameters> parse_parameters(std::span<const std::uint8_t> text) {
  Parameters p;
  if (text.empty()) return p;
  int value = 0;
  bool digits = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (p.count == 4 || (!digits && p.count > 0)) return std::nullopt;
      p.values[p.count++] = digits ? value : 1;
      value = 0;
      digits = false;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    digits = true;
    if (value >= 1000) return std::nullopt;
  }
  return p;
}

// The modifier bits of the parameters of a letter key: none, or 1 then the xterm modifier.
// The old SS3 form puts the modifier alone (ESC O 5 P). -1 when they are not that shape.
int letter_key_modifiers(const Parameters& p, bool lone_modifier_allowed) {
  int m = 1;
  if (p.count == 2 && p.values[0] == 1) {
    m = p.values[1];
  } else if (p.count == 1 && (p.values[0] == 1 || lone_modifier_allowed)) {
    m = p.values[0];
  } else if (p.count != 0) {
    return -1;
  }
  if (m < 1 || m > 16) return -1;
  return (m - 1) & (kShift | kAlt | kCtrl);
}

// The keys with a letter final in both CSI and SS3: arrows, Home, End and F1 to F4.
std::optional<ScanCodes> letter_key(std::uint8_t final) {
  switch (final) {
    case 'A':
      return kNamedScanCodes[static_cast<int>(Named::kUp)];
    case 'B':
      return kNamedScanCodes[static_cast<int>(Named::kDown)];
    case 'C':
      return kNamedScanCodes[static_cast<int>(Named::kRight)];
    case 'D':
      return kNamedScanCodes[static_cast<int>(Named::kLeft)];
    case 'H':
      return kNamedScanCodes[static_cast<int>(Named::kHome)];
    case 'F':
      return kNamedScanCodes[static_cast<int>(Named::kEnd)];
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key_scan_codes(final - 'P' + 1);
    default:
      return std::nullopt;
  }
}

// The keys of ESC [ n ~: the vt220 numbers (1 Home and 4 End in tmux and the console, 7 and 8
// in rxvt; F1 to F12 with the gaps at 16 and 22).
std::optional<ScanCodes> tilde_key(int n) {
  auto named = [](Named k) { return kNamedScanCodes[static_cast<int>(k)]; };
  switch (n) {
    case 1:
    case 7:
      return named(Named::kHome);
    case 2:
      return named(Named::kIns);
    case 3:
      return named(Named::kDel);
    case 4:
    case 8:
      return named(Named::kEnd);
    case 5:
      return named(Named::kPgUp);
    case 6:
      return named(Named::kPgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key_scan_codes(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return function_key_scan_codes(n - 11);
    case 23:
    case 24:
      return function_key_scan_codes(n - 12);
    default:
      return std::nullopt;
  }
}

// rxvt's arrows: ESC [ a..d with Shift, ESC O a..d with Ctrl.
std::optional<ScanCodes> rxvt_arrow(std::uint8_t final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letter_key(static_cast<std::uint8_t>(final - 'a' + 'A'));
}

// The character of a keypad key in application keypad mode (ESC O p is 0 ... ESC O y is 9).
int keypad_character(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'M':
      return key::kEnter;
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return 0;
  }
}

int csi_key(std::uint8_t final, const Parameters& p) {
  if (std::optional<ScanCodes> codes = letter_key(final)) {
    int modifiers = letter_key_modifiers(p, false);
    return modifiers < 0 ? 0 : with_modifiers(*codes, modifiers);
  }
  if (final == 'Z') return p.count == 0 ? key::kShiftTab : 0;
  if (std::optional<ScanCodes> codes = rxvt_arrow(final))
    return p.count == 0 ? with_modifiers(*codes, kShift) : 0;
  if (p.count == 0 || p.count > 2) return 0;
  std::optional<ScanCodes> codes = tilde_key(p.values[0]);
  if (!codes) return 0;
  int m = p.count == 2 ? p.values[1] : 1;
  switch (final) {
    case '~':
      if (m < 1 || m > 16) return 0;
      return with_modifiers(*codes, (m - 1) & (kShift | kAlt | kCtrl));
    case '$':
      return p.count == 1 ? with_modifiers(*codes, kShift) : 0;
    case '^':
      return p.count == 1 ? with_modifiers(*codes, kCtrl) : 0;
    case '@':
      return p.count == 1 ? with_modifiers(*codes, kCtrl | kShift) : 0;
    default:
      return 0;
  }
}

DecodedKey decode_csi(std::span<const std::uint8_t> in, bool paused) {
  if (in.size() < 3) return cut(in.size(), paused);
  if (in[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A .. E
    if (in.size() < 4) return cut(3, paused);
    if (in[3] >= 'A' && in[3] <= 'E') return key_of(key::f(in[3] - 'A' + 1), 4);
    return is_final(in[3]) ? refused(4) : refused(3);
  }
  std::size_t i = 2;
  while (i < in.size() && is_parameter(in[i])) ++i;
  if (i >= kLongestSequence) return refused(kLongestSequence);
  std::span<const std::uint8_t> parameter_text = in.subspan(2, i - 2);
  std::optional<Parameters> parameters = parse_parameters(parameter_text);
  // rxvt ends a Shift key with '$', which is an intermediate byte in the general shape. No
  // terminal sends a key with a real '$' intermediate, so after plain numbers it is final.
  if (i < in.size() && in[i] == '$' && parameters) {
    int code = csi_key('$', *parameters);
    return code ? key_of(code, i + 1) : refused(i + 1);
  }
  while (i < in.size() && is_intermediate(in[i])) ++i;
  if (i >= kLongestSequence) return refused(kLongestSequence);
  if (i == in.size()) return cut(i, paused);
  if (!is_final(in[i])) return refused(i);  // cut by a byte that starts the next key
  std::uint8_t final = in[i];
  std::size_t length = i + 1;
  bool has_intermediates = i != 2 + parameter_text.size();
  if (final == 'M' && i == 2) {  // a mouse report: three raw bytes follow
    return in.size() < length + 3 ? cut(in.size(), paused) : refused(length + 3);
  }
  int code = parameters && !has_intermediates ? csi_key(final, *parameters) : 0;
  return code ? key_of(code, length) : refused(length);
}

DecodedKey decode_ss3(std::span<const std::uint8_t> in, bool paused) {
  if (in.size() < 3) return paused ? key_of(key::alt('O'), 2) : incomplete();
  std::size_t i = 2;
  while (i < in.size() && is_parameter(in[i])) ++i;
  if (i == 2 && !is_final(in[2])) return key_of(key::alt('O'), 2);  // Alt-O, then a key
  if (i >= kLongestSequence) return refused(kLongestSequence);
  if (i == in.size()) return cut(i, paused);
  if (!is_final(in[i])) return refused(i);
  std::uint8_t final = in[i];
  std::optional<Parameters> p = parse_parameters(in.subspan(2, i - 2));
  int code = 0;
  if (!p) {
    code = 0;
  } else if (std::optional<ScanCodes> codes = letter_key(final)) {
    int modifiers = letter_key_modifiers(*p, true);
    code = modifiers < 0 ? 0 : with_modifiers(*codes, modifiers);
  } else if (p->count == 0) {
    std::optional<ScanCodes> arrow = rxvt_arrow(final);
    code = arrow ? with_modifiers(*arrow, kCtrl) : keypad_character(final);
  }
  return code ? key_of(code, i + 1) : refused(i + 1);
}

DecodedKey decode_escape(std::span<const std::uint8_t> in, bool paused) {
  if (in.size() < 2) return paused ? key_of(key::kEsc, 1) : incomplete();
  std::uint8_t next = in[1];
  if (next == '[') return decode_csi(in, paused);
  if (next == 'O') return decode_ss3(in, paused);
  if (next == '\t') return key_of(key::kShiftTab, 2);  // the Linux console's Shift-Tab
  if (next == kDelByte) return key_of(kAltBackspace, 2);
  if (is_letter(next)) return key_of(key::alt(static_cast<char>(next)), 2);
  // ESC ESC, or ESC and a key Alt has no code for: Esc, and the byte starts the next key.
  return key_of(key::kEsc, 1);
}

int control_key(std::uint8_t byte) {
  switch (byte) {
    case '\n':
    case '\r':
      return key::kEnter;
    case kDelByte:
    case 0x08:
      return key::kBackspace;
    default:
      return byte;
  }
}

// The continuation bytes that may follow a lead byte in UTF-8 (no overlong forms, surrogates
// or code points past U+10FFFF).
bool continues(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

DecodedKey decode_utf8(std::span<const std::uint8_t> in, bool paused) {
  std::uint8_t lead = in[0];
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return refused(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return cut(i, paused);
    if (!continues(lead, i, in[i])) return refused(i);
    code_point = (code_point << 6) | (in[i] & 0x3F);
  }
  int cp437 = unicode_to_cp437(code_point);
  return cp437 > 0 ? key_of(cp437, length) : refused(length);
}

}  // namespace

DecodedKey decode_key(std::span<const std::uint8_t> pending, bool paused) {
  if (pending.empty()) return incomplete();
  std::uint8_t first = pending[0];
  if (first == kEscByte) return decode_escape(pending, paused);
  if (first == 0) return {DecodedKind::kDropped, 0, 1};
  if (first < 0x80) return key_of(control_key(first), 1);
  return decode_utf8(pending, paused);
}

std::vector<int> decode_keys(std::span<const TypedByte> typed, int escape_delay_ms) {
  std::vector<int> keys;
  std::vector<std::uint8_t> pending;
  auto take_keys = [&](bool paused) {
    while (!pending.empty()) {
      DecodedKey d = decode_key(pending, paused);
      if (d.kind == DecodedKind::kIncomplete) return;
      if (d.kind == DecodedKind::kKey) keys.push_back(d.code);
      if (d.kind == DecodedKind::kRefused) keys.push_back(kRefusedKey);
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(d.length));
    }
  };
  for (const TypedByte& t : typed) {
    if (t.gap_ms > escape_delay_ms) take_keys(true);
    pending.push_back(t.byte);
    take_keys(false);
  }
  take_keys(true);
  return keys;
}

int escape_delay_from(const char* escdelay) {
  if (!escdelay || !*escdelay) return kDefaultEscapeDelayMs;
  char* end = nullptr;
  long ms = std::strtol(escdelay, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return kDefaultEscapeDelayMs;
  return static_cast<int>(ms);
}

}  // namespace cb
