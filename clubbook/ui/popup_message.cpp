// The centred pop-up message box: a title on the top frame line, the lines inside with a blank
// row above and below and at least two blank columns on each side.
#include <algorithm>
#include <cstring>
#include <vector>

#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kPopupTitleAttribute = 0x0F;
constexpr int kPopupFrameAttribute = 0x07;

}  // namespace

int popup_message(const char* title, std::initializer_list<const char*> lines) {
  if (!title) return -1;
  std::vector<const char*> texts;
  for (const char* line : lines) {
    if (!line) break;
    texts.push_back(line);
  }
  if (texts.empty()) return popup_message("", {title});

  int remembered = window_current();
  int n = static_cast<int>(texts.size()) + 1;
  int longest = static_cast<int>(std::strlen(title));
  for (const char* text : texts) longest = std::max(longest, static_cast<int>(std::strlen(text)));

  if (!window_table_ensure()) return -1;
  const WindowModule& m = window_module();
  int top = (m.rows - n - 3) / 2;
  int left = (m.columns - longest - 5) / 2;
  int box = window_define(top, left, top + n + 2, left + longest + 5);
  if (box < 0) return -1;
  window_title(0, -1, title, kPopupTitleAttribute);
  window_frame(kDoubleFrame, kPopupFrameAttribute);
  window_keep_background();
  window_place_cursor(-1, -1);
  window_activate(box);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    window_write_string(static_cast<int>(i) + 1, 2, texts[i]);
  }

  int key = read_key();
  window_deactivate(box);
  window_close(box);
  window_select(remembered);
  return key;
}

}  // namespace cb
