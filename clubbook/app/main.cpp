// clubbook: the club's games and the user's own games, their grades and reports. With no
// arguments the screens on the terminal; with a command (clubbook report ...) the command line.
#include <cstdio>
#include <exception>

#include "clubbook/cli/command_line.h"
#include "clubbook/app/start_up.h"
#include "clubbook/platform/platform.h"

int main(int argc, char** argv) {
  if (argc > 1) return cb::command_line_main(argc, argv);
  try {
    cb::platform_start_terminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  cb::clubbook_main();
}
