#include "clubbook/formats/unaccented_letter.h"

#include <unictype.h>
#include <uninorm.h>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

// Letters drawn with a stroke or a bar, which Unicode gives no decomposition.
constexpr std::pair<char32_t, char32_t> kUndecomposed[] = {
    {U'Ł', U'L'}, {U'ł', U'l'}, {U'Đ', U'D'}, {U'đ', U'd'}, {U'Ø', U'O'}, {U'ø', U'o'},
    {U'Ħ', U'H'}, {U'ħ', U'h'}, {U'Ŧ', U'T'}, {U'ŧ', U't'}, {U'ı', U'i'}, {U'Ð', U'D'},
    {U'ð', U'd'}, {U'Ɨ', U'I'}, {U'ɨ', U'i'}, {U'Ƶ', U'Z'}, {U'ƶ', U'z'}, {U'Ƀ', U'B'},
    {U'ƀ', U'b'}, {U'Ǥ', U'G'}, {U'ǥ', U'g'}, {U'Œ', U'O'}, {U'œ', U'o'}, {U'ĸ', U'k'},
};

bool in_code_page(char32_t code_point) {
  return unicode_to_cp437(code_point) >= 0;
}

// A letter of the Latin script (and none of the code page's symbols): only those are folded.
bool latin_letter(char32_t code_point) {
  return (code_point >= U'A' && code_point <= U'Z') || (code_point >= U'a' && code_point <= U'z');
}

}  // namespace

char32_t unaccented_letter(char32_t code_point) {
  if (!uc_is_alpha(code_point)) return 0;  // a symbol (™) is no letter, whatever it decomposes to
  for (auto [letter, plain] : kUndecomposed) {
    if (letter == code_point) return plain;
  }
  // The first character of the decomposition, decomposed again while it has marks of its own
  // (ǖ is ü with a macron, ü is u with a diaeresis).
  char32_t at = code_point;
  for (int depth = 0; depth < 4; ++depth) {
    ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
    int tag = 0;
    if (uc_decomposition(at, &tag, parts) <= 0) return 0;
    at = parts[0];
    if (latin_letter(at) || (in_code_page(at) && at >= 0x80 && at != code_point)) {
      return in_code_page(at) ? at : 0;
    }
  }
  return 0;
}

}  // namespace cb
