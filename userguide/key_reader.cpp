#include "userguide/key_reader.h"

namespace cb {
namespace {

bool is_csi_final(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

int utf8_continuation_count(unsigned char lead) {
  if (lead >= 0xF0) return 3;
  if (lead >= 0xE0) return 2;
  if (lead >= 0xC0) return 1;
  return 0;
}

}  // namespace

std::optional<KeyPress> KeyReader::read() {
  if (second_press_) {
    KeyPress press{*second_press_, ""};
    second_press_.reset();
    return press;
  }
  std::optional<unsigned char> byte = bytes_.next();
  if (!byte) return std::nullopt;
  if (*byte != kEsc) return read_character(*byte);
  std::optional<unsigned char> introducer = bytes_.next_soon();
  if (!introducer) return KeyPress{kEsc, ""};
  second_press_ = kSequenceKeyBase + finish_sequence(*introducer);
  return KeyPress{0, ""};
}

unsigned char KeyReader::finish_sequence(unsigned char introducer) {
  if (introducer == 'O') return bytes_.next_soon().value_or(introducer);  // SS3 and one byte
  if (introducer != '[') return introducer;                               // Alt with a key
  std::optional<unsigned char> byte = bytes_.next_soon();
  if (!byte) return introducer;
  // The Linux console spells F1 to F5 as ESC [ [ letter.
  if (*byte == '[') return bytes_.next_soon().value_or(*byte);
  unsigned char last = *byte;
  while (!is_csi_final(last)) {
    byte = bytes_.next_soon();
    if (!byte) break;
    last = *byte;
  }
  return last;
}

KeyPress KeyReader::read_character(unsigned char lead) {
  KeyPress press{lead, std::string(1, static_cast<char>(lead))};
  for (int i = utf8_continuation_count(lead); i > 0; --i) {
    std::optional<unsigned char> byte = bytes_.next_soon();
    if (!byte) break;
    press.text += static_cast<char>(*byte);
  }
  if (lead < 0x20 || lead == 0x7F) press.text.clear();
  return press;
}

}  // namespace cb
