// Running the real clubbook binary as a script would: its own session (no controlling
// terminal), standard input from /dev/null, standard output and standard error collected.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cb::test {

struct ProgramRun {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, or 0
  std::string out;
  std::string err;
};

ProgramRun run_clubbook(const std::vector<std::string>& arguments);

// Every file of a folder with its bytes, to show that a command changed none.
std::map<std::string, std::string> folder_bytes(const std::string& folder);
// folder_bytes of the folder and every folder below it, each file named by its path inside
// ("backup/NAME/CHESS2.DBF"), each folder as "(folder)".
std::map<std::string, std::string> tree_bytes(const std::string& folder);

}  // namespace cb::test
