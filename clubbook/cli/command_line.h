// clubbook COMMAND ...: the program's commands for scripts, without a screen or a terminal.
#pragma once

namespace cb {

// Runs the command the arguments name; the process's exit code: 0 done, 1 a file or folder
// that cannot be used (or a check that found problems), 2 a usage error.
int command_line_main(int argc, char** argv);

}  // namespace cb
