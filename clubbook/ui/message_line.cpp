// The menu and entry message lines: one line each (row 24, column 0) with the length of the
// text last shown, so that a shorter text wipes the rest of a longer one.
#include <algorithm>
#include <cstring>

#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

constexpr int kMessageRow = 24;
constexpr int kMessageColumn = 0;
constexpr int kMessageWidth = 80;

void show_on_line(int& remembered_length, const char* text) {
  int n = text ? static_cast<int>(strnlen(text, kMessageWidth)) : 0;
  if (n == 0 && remembered_length == 0) return;
  char line[kMessageWidth];
  std::memset(line, ' ', sizeof line);
  if (n > 0) std::memcpy(line, text, n);
  const Window* w = window_current_record();
  int attribute = w ? w->menu_text_attribute : kDefaultMenuTextAttribute;
  screen_write_cells(kMessageRow, kMessageColumn, line, std::max(n, remembered_length), attribute);
  remembered_length = n;
}

}  // namespace

void menu_message(const char* text) {
  show_on_line(window_module().menu_line_length, text);
}

void entry_message(const char* text) {
  show_on_line(window_module().entry_line_length, text);
}

}  // namespace cb
