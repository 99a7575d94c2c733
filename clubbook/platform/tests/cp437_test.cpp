/*
 * Checks the code page tables in both directions, byte to Unicode and back, and the conversion of
 * whole strings to UTF-8.
 */
#include "clubbook/platform/cp437.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeFramesAndTrickyUpperBytes) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x0D, U'♪'}, {0x1B, U'←'}, {0x7F, U'⌂'},
               {0x82, U'é'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC9, U'╔'}, {0xBC, U'╝'},
               {0xCD, U'═'}, {0xDA, U'┌'}, {0xD9, U'┘'}, {0xE1, U'ß'}, {0xE6, U'µ'},
               {0xEE, U'ε'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, 0x00A0}};
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryByteExceptNulRoundTrips) {
  // Starts at 1 because byte 0 shows as a blank, the same glyph as byte 0x20, and the way back can
  // name just one of them.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(b)), b) << b;
  EXPECT_EQ(unicode_to_cp437(U'€'), -1);
  EXPECT_EQ(unicode_to_cp437(U'é'), 130);
}

TEST(Cp437, BytesBecomeUtf8GlyphForGlyph) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB A\x82"), "╔═╗ Aé");
}

}  // namespace
}  // namespace cb
