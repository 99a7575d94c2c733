// What the fault tools share: the store and the chess tables opened in the current folder as
// clubbook opens them, with every reported error printed on standard error and counted (a
// tool has no one to press a key at an error window).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb::fault_tool {

inline int& reported_errors() {
  static int count = 0;
  return count;
}

// Of those, the indexes reported damaged (140 with an index file's name alone).
inline int& reported_index_damage() {
  static int count = 0;
  return count;
}

inline int print_error(int number, const std::vector<std::string>& texts) {
  std::string line = "error " + std::to_string(number);
  for (const std::string& text : texts) line += " " + text;
  std::fprintf(stderr, "%s\n", line.c_str());
  ++reported_errors();
  if (number == 140 && texts.size() == 1 && texts[0].size() > 4 &&
      texts[0].compare(texts[0].size() - 4, 4, ".NDX") == 0) {
    ++reported_index_damage();
  }
  return ' ';
}

// The store, the window table (on a screen no one sees) and the chess tables of the current
// folder, with clubbook's sizes.
inline void open_chess_tables() {
  platform_start(std::make_unique<HeadlessBackend>());
  store_init();
  windows_init(5, 0, 0);
  set_error_reporter(print_error);
  chess_tables_open();
}

}  // namespace cb::fault_tool
