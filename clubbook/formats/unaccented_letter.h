// The closest letter without its accent, for a letter that code page 437 lacks: Ł as L, ő as o,
// Ș as S. Letters with a canonical or compatibility decomposition lose their marks (libunistring
// knows them); the few that Unicode does not decompose (a stroke, a bar) are named here.
#pragma once

namespace cb {

// The unaccented letter (a code point that code page 437 has), or 0 when there is none.
char32_t unaccented_letter(char32_t code_point);

}  // namespace cb
