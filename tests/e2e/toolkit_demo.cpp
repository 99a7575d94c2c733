// A small program for the end-to-end test of the terminal layer: a framed window with a title,
// a pop-up, and then the code of every key pressed, until Esc is pressed three times in a row.
#include <cstdio>
#include <string>

#include "clubbook/platform/keys.h"
#include "clubbook/platform/platform.h"
#include "clubbook/ui/window.h"

using namespace cb;

namespace {

// Each key on the next row of a rolling list, and on the fixed last line with its count, so a
// test can tell that one key press gave exactly one key.
void show_key(int row, int count, int code) {
  char line[56];
  std::snprintf(line, sizeof line, "%-12s %5d 0x%04X", key_name(code).c_str(), code, code);
  window_write_string(row, 2, "                                      ");
  window_write_string(row, 2, line);
  std::string last = "Key " + std::to_string(count) + ": " + line;
  last.resize(54, ' ');
  window_write_string(16, 2, last.c_str());
}

}  // namespace

int main() {
  platform_start_terminal();
  windows_init(5, 0, 0);
  window_clear(-1);
  int w = window_define(2, 10, 20, 69);
  window_frame(kDoubleFrame, 0x1F);
  window_title(0, -1, " Keys ", 0x1E);
  window_attribute(0x1E);
  window_keep_image();
  window_activate(w);
  window_write_string(0, 2, "Press keys; Esc three times ends.");
  popup_message("Toolkit", {"A pop-up line", "Press a key"});
  window_select(w);
  int row = 2;
  int escapes = 0;
  int count = 0;
  while (escapes < 3) {
    window_place_cursor(row, 2);
    int code = read_key();
    escapes = code == key::kEsc ? escapes + 1 : 0;
    show_key(row, ++count, code);
    row = row >= 14 ? 2 : row + 1;
  }
  screen_exit(0);
}
