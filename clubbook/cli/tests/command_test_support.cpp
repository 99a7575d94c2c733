/*
 * Starts the program as a child process and reads files back as bytes, so that a test can compare
 * exit codes, output and folders exactly. A run sends each output stream to a temporary file,
 * waits for the child to end, then reads both files and removes them. The folder functions use the
 * same reader and return maps sorted by name, so two snapshots compare with ==.
 */
#include "clubbook/cli/tests/command_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace cb::test {

namespace {

// A file that cannot be opened gives "", the same as an empty one.
std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A file for one of the child's outputs, outside the folder it works on.
std::string output_file() {
  std::string path = (std::filesystem::temp_directory_path() / "cb_command_XXXXXX").string();
  // mkstemp writes the name it chose over the X's, so path then names the file made.
  int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path;
}

}  // namespace

ProgramRun run_clubbook(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {CLUBBOOK_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must stay unchanged until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::string out_path = output_file();
  std::string err_path = output_file();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, err_path.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // no controlling terminal

  ProgramRun run;
  pid_t pid = -1;
  // When the spawn fails, exit_code stays -1 and signal 0.
  if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait; going on then could read output still being written.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  run.out = whole_file(out_path);
  run.err = whole_file(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

std::map<std::string, std::string> folder_bytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  // Does not descend: a subfolder is one entry under its own name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = whole_file(entry.path().string());
  }
  return files;
}

std::map<std::string, std::string> tree_bytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = std::filesystem::relative(entry.path(), folder).string();
    // The marker makes even an empty folder show in a comparison.
    files[name] = entry.is_directory() ? "(folder)" : whole_file(entry.path().string());
  }
  return files;
}

}  // namespace cb::test
