/*
 * Goes through the text character by character, spelling out control characters and malformed
 * bytes; next_utf8() moves at past each one, so the loop has no step of its own.
 */
#include "clubbook/formats/shown_text.h"

#include <cstdio>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

bool is_control(long code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

void append_escaped(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    // Four characters, as in \x1b, and the terminator.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
    out += escaped;
  }
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t start = at;
    long code_point = next_utf8(text, &at);
    std::string_view character = text.substr(start, at - start);
    if (code_point < 0 || is_control(code_point)) {
      // Every byte is spelled out: U+0085 gives \xc2\x85.
      append_escaped(out, character);
    } else {
      out += character;
    }
  }
  return out;
}

}  // namespace cb
