// Code page 437: the glyph of every byte as a Unicode code point, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// The glyph the PC shows for a byte in video memory (0x00 shows as a blank, 0x01-0x1F and
// 0x7F as their graphic glyphs).
char32_t cp437_to_unicode(std::uint8_t byte);
// The CP437 byte for a code point, or -1 when the code page has no such character.
int unicode_to_cp437(char32_t code_point);
// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t code_point);
// CP437 bytes to UTF-8 text, glyph for glyph.
std::string cp437_to_utf8(const std::string& bytes);

// UTF-8 text to CP437 bytes, character for character. On text that is not UTF-8 or holds a
// character the code page lacks, false with *problem saying which ("character U+20AC (€) is not
// in code page 437"); *out then holds the bytes before it.
bool utf8_to_cp437(std::string_view text, std::string* out, std::string* problem);
// The next code point of UTF-8 text at *at (moved past it), or -1 for a byte that begins no
// well-formed character (overlong forms and surrogates included; *at moves one byte).
long next_utf8(std::string_view text, std::size_t* at);

}  // namespace cb
