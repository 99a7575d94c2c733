/*
 * Reads video memory back as text or raw bytes, and fills it with a known pattern.
 */
#include "clubbook/ui/tests/ui_test_support.h"

#include <memory>

#include "clubbook/platform/cp437.h"
#include "clubbook/platform/video_memory.h"
#include "clubbook/ui/window.h"

namespace cb::test {

std::string UiTest::trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string UiTest::cells(int r, int col, int count) {
  // Cut while one byte is still one column; in UTF-8 a cell may take several.
  std::string bytes = video().row_bytes(r).substr(col, count);
  return cp437_to_utf8(bytes);
}

void UiTest::fill_screen_pattern() {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      // Row 1, column 2 gets 'd' ('a' + 3) with attribute 0x29 (0x20 + 9).
      video().put(r, c, static_cast<std::uint8_t>('a' + (r + c) % 26),
                  static_cast<std::uint8_t>(0x20 + (r * 7 + c) % 0x50));
    }
  }
}

std::vector<std::uint8_t> UiTest::screen_bytes() {
  return {video().bytes(), video().bytes() + kScreenBytes};
}

}  // namespace cb::test
