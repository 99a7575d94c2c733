// The program's start: the table store and the window table, a clear screen, the tables with
// their index files and field references, then the main menu.
#pragma once

namespace cb {

// Everything before the main menu; the screen's platform must have been started.
void start_up();

// start_up, then the main menu until the program ends.
[[noreturn]] void clubbook_main();

}  // namespace cb
