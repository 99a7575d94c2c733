#include "userguide/key_reader.h"

#include <string>

namespace cb {
namespace {

using Kind = KeyBytes::Kind;

constexpr unsigned char kEscByte = 0x1B;
constexpr unsigned char kDelByte = 0x7F;

KeyBytes extended(int scan_code, std::size_t length) {
  return {Kind::kExtended, scan_code, length};
}
KeyBytes refused(std::size_t length) {
  return {Kind::kRefused, 0, length};
}
KeyBytes unfinished(std::size_t length, bool paused) {
  return paused ? refused(length) : KeyBytes{};
}

// Longer sequences are refused at this length: pending input stays bounded whatever the
// terminal sends.
constexpr std::size_t kLongestSequence = 64;

bool in_range(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

// PC scan codes of the letter keys A to Z, for Alt with a letter.
constexpr unsigned char kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

int alt_letter(unsigned char letter) {
  if (in_range(letter, 'a', 'z')) return kLetterScanCodes[letter - 'a'];
  if (in_range(letter, 'A', 'Z')) return kLetterScanCodes[letter - 'A'];
  return 0;
}

// The scan code of the key a letter final names: the arrows, Home, End, F1-F4.
int letter_final_key(unsigned char final) {
  switch (final) {
    case 'A':
      return 0x48;
    case 'B':
      return 0x50;
    case 'C':
      return 0x4D;
    case 'D':
      return 0x4B;
    case 'H':
      return 0x47;
    case 'F':
      return 0x4F;
    case 'P':
      return 0x3B;
    case 'Q':
      return 0x3C;
    case 'R':
      return 0x3D;
    case 'S':
      return 0x3E;
    default:
      return 0;
  }
}

// The scan code of ESC [ n ~ (and rxvt's $ ^ @ forms of it).
int numbered_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return 0x47;  // Home: tmux and the console; rxvt
    case 4:
    case 8:
      return 0x4F;  // End
    case 2:
      return 0x52;
    case 3:
      return 0x53;
    case 5:
      return 0x49;
    case 6:
      return 0x51;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return 0x3B + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return 0x40 + (n - 17);
    case 23:
      return 0x85;
    case 24:
      return 0x86;
    default:
      return 0;
  }
}

// The numbers of "n;m": -1 for anything else (private markers, sub-parameters, more numbers).
struct Numbers {
  int first = -1;
  int count = 0;
};

Numbers numbers_of(std::span<const unsigned char> text) {
  Numbers numbers;
  int value = 0;
  bool digits = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (i == text.size() && text.empty()) return numbers;
      if (numbers.count == 2) return {-1, -1};
      if (numbers.count == 0) numbers.first = digits ? value : 1;
      ++numbers.count;
      value = 0;
      digits = false;
    } else if (in_range(text[i], '0', '9') && value < 1000) {
      value = value * 10 + (text[i] - '0');
      digits = true;
    } else {
      return {-1, -1};
    }
  }
  return numbers;
}

// The key of a whole CSI sequence; 0 for none. Modifiers are taken but not told
// apart: the viewer treats every such key alike.
int csi_key(Numbers numbers, unsigned char final) {
  if (numbers.count < 0) return 0;
  if (int key = letter_final_key(final)) return numbers.count == 0 || numbers.first == 1 ? key : 0;
  if (final == 'Z') return numbers.count == 0 ? 0x0F : 0;
  if (in_range(final, 'a', 'd')) return numbers.count == 0 ? letter_final_key(final - 0x20) : 0;
  bool numbered_final = final == '~' || final == '^' || final == '@' || final == '$';
  return numbered_final && numbers.count > 0 ? numbered_key(numbers.first) : 0;
}

KeyBytes decode_csi(std::span<const unsigned char> in, bool paused) {
  if (in.size() < 3) return unfinished(in.size(), paused);
  if (in[2] == '[') {
    if (in.size() < 4) return unfinished(3, paused);
    if (in_range(in[3], 'A', 'E')) return extended(0x3B + (in[3] - 'A'), 4);
    return refused(in_range(in[3], 0x40, 0x7E) ? 4 : 3);
  }
  std::size_t i = 2;
  while (i < in.size() && in_range(in[i], 0x30, 0x3F)) ++i;
  if (i >= kLongestSequence) return refused(kLongestSequence);
  Numbers numbers = numbers_of(in.subspan(2, i - 2));
  // rxvt's Shift keys end in '$', an intermediate byte elsewhere: after plain numbers it ends
  // the sequence.
  if (i < in.size() && in[i] == '$' && numbers.count > 0) {
    int key = csi_key(numbers, '$');
    return key ? extended(key, i + 1) : refused(i + 1);
  }
  std::size_t parameters_end = i;
  while (i < in.size() && in_range(in[i], 0x20, 0x2F)) ++i;
  if (i >= kLongestSequence) return refused(kLongestSequence);
  if (i == in.size()) return unfinished(i, paused);
  if (!in_range(in[i], 0x40, 0x7E)) return refused(i);
  if (in[i] == 'M' && i == 2) {  // a mouse report
    return in.size() < 6 ? unfinished(in.size(), paused) : refused(6);
  }
  int key = i == parameters_end ? csi_key(numbers, in[i]) : 0;
  return key ? extended(key, i + 1) : refused(i + 1);
}

KeyBytes decode_ss3(std::span<const unsigned char> in, bool paused) {
  constexpr int kAltO = 0x18;
  if (in.size() < 3) return paused ? extended(kAltO, 2) : KeyBytes{};
  std::size_t i = 2;
  while (i < in.size() && in_range(in[i], 0x30, 0x3F)) ++i;
  if (i == 2 && !in_range(in[2], 0x40, 0x7E)) return extended(kAltO, 2);
  if (i >= kLongestSequence) return refused(kLongestSequence);
  if (i == in.size()) return unfinished(i, paused);
  if (!in_range(in[i], 0x40, 0x7E)) return refused(i);
  unsigned char final = in[i];
  int key = letter_final_key(final);
  if (!key && i == 2 && in_range(final, 'a', 'd')) key = letter_final_key(final - 0x20);
  // The keypad in application mode: ESC O p .. y are its digits, ESC O M its Enter.
  if (!key && i == 2 && in_range(final, 'p', 'y'))
    return {Kind::kCharacter, '0' + (final - 'p'), 3};
  if (!key && i == 2 && final == 'M') return {Kind::kCharacter, '\r', 3};
  return key ? extended(key, i + 1) : refused(i + 1);
}

KeyBytes decode_escape(std::span<const unsigned char> in, bool paused) {
  if (in.size() < 2) return paused ? KeyBytes{Kind::kEsc, kEsc, 1} : KeyBytes{};
  unsigned char next = in[1];
  if (next == '[') return decode_csi(in, paused);
  if (next == 'O') return decode_ss3(in, paused);
  if (next == '\t') return extended(0x0F, 2);  // the Linux console's Shift-Tab
  if (next == kDelByte) return extended(0x0E, 2);
  if (int scan = alt_letter(next)) return extended(scan, 2);
  return {Kind::kEsc, kEsc, 1};  // the byte after it starts the next key
}

KeyBytes decode_utf8(std::span<const unsigned char> in, bool paused) {
  unsigned char lead = in[0];
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) return refused(1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return unfinished(i, paused);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (i == 1 && lead == 0xE0) low = 0xA0;   // no overlong forms,
    if (i == 1 && lead == 0xED) high = 0x9F;  // no surrogates,
    if (i == 1 && lead == 0xF0) low = 0x90;
    if (i == 1 && lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    if (!in_range(in[i], low, high)) return refused(i);
  }
  return {Kind::kCharacter, lead, length};
}

}  // namespace

KeyBytes decode_key_bytes(std::span<const unsigned char> bytes, bool paused) {
  if (bytes.empty()) return {};
  unsigned char first = bytes[0];
  if (first == kEscByte) return decode_escape(bytes, paused);
  if (first == 0) return {Kind::kDropped, 0, 1};
  if (first < 0x80) return {Kind::kCharacter, first, 1};
  return decode_utf8(bytes, paused);
}

std::optional<KeyBytes> KeyReader::next_key_bytes() {
  for (;;) {
    if (pending_.empty()) {
      std::optional<unsigned char> byte = bytes_.next();
      if (!byte) return std::nullopt;
      pending_.push_back(*byte);
    }
    KeyBytes key = decode_key_bytes(pending_, false);
    if (key.kind == Kind::kIncomplete) {
      std::optional<unsigned char> byte = bytes_.next_soon();
      if (byte) {
        pending_.push_back(*byte);
        continue;
      }
      key = decode_key_bytes(pending_, true);
    }
    if (key.kind == Kind::kRefused) bytes_.refuse();
    if (key.kind == Kind::kRefused || key.kind == Kind::kDropped) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(key.length));
      continue;
    }
    return key;
  }
}

std::optional<KeyPress> KeyReader::read() {
  if (second_press_) {
    KeyPress press{*second_press_, ""};
    second_press_.reset();
    return press;
  }
  std::optional<KeyBytes> key = next_key_bytes();
  if (!key) return std::nullopt;
  std::string bytes(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(key->length));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(key->length));
  switch (key->kind) {
    case Kind::kExtended:
      second_press_ = kSequenceKeyBase + key->code;
      return KeyPress{0, ""};
    case Kind::kCharacter: {
      // A keypad key in application mode echoes as the character it stands for.
      if (bytes[0] == kEscByte) bytes = std::string(1, static_cast<char>(key->code));
      bool control = key->code < 0x20 || key->code == kDelByte;
      return KeyPress{key->code, control ? "" : bytes};
    }
    default:
      return KeyPress{kEsc, ""};
  }
}

}  // namespace cb
