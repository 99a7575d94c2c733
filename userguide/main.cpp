// userguide: the user manual, shown topic by topic and page by page.
#include "userguide/terminal_console.h"
#include "userguide/viewer.h"

int main() {
  cb::TerminalConsole console;
  return cb::Viewer(console).run();
}
