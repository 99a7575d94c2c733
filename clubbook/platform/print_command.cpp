/*
 * Feeds a shell command through a pipe and turns the way it took the bytes and ended into one line
 * of failure text. Starting opens the pipe and the messages file, then spawns the shell; writing
 * pushes bytes without blocking and checks between tries for the command's end or a spent time
 * limit; finishing closes the pipe and waits. When writing or finishing fails, the child has been
 * reaped and the messages file closed, so the reason and the messages flag are ready to read.
 * Nothing can be written after finishing, which gives up the writing end.
 */
#include "clubbook/platform/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace cb {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitSliceMs = 20;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// "1 second", "0.5 seconds", "60 seconds".
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g %s", seconds, seconds == 1 ? "second" : "seconds");
  return text;
}

long long file_size(int fd) {
  struct stat info = {};
  return fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// The messages file, appended to; the null device when it cannot be opened (the command's
// messages must never reach the screen).
int open_messages(const std::string& path, bool* created) {
  // O_EXCL makes this open succeed only when the file did not exist, so *created is true just for
  // a file made here, the only kind close_messages may remove.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
  *created = fd >= 0;
  if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// The signals the command starts with at their default action: the program ignores SIGPIPE
// and may block or catch the ending signals, and an ignored signal would stay ignored.
sigset_t default_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD,
                     SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&set, signal);
  }
  return set;
}

// Spawns /bin/sh -c command with the pipe's reading end as its input and the messages file
// as its output and error. errno-style result.
int spawn_shell(const std::string& command, int input, int messages, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The duplicated descriptors stay open across exec while the close-on-exec originals go. The
  // command thus holds no writing end of its own pipe, which would keep it from ever seeing the
  // end of its input.
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, messages, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, messages, STDERR_FILENO);
  sigset_t defaults = default_signals();
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The new session makes the shell's process id its group id as well, which stop() relies on when
  // it signals -pid_.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char shell[] = "sh";
  char option[] = "-c";
  std::string text = command;
  char* argv[] = {shell, option, text.data(), nullptr};
  int result = posix_spawn(pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

void close_fd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

}  // namespace

std::unique_ptr<PrintCommand> PrintCommand::start(const std::string& command,
                                                  const std::string& messages_path,
                                                  double time_limit, std::string* failure) {
  std::unique_ptr<PrintCommand> c(new PrintCommand());
  c->time_limit_ = time_limit;
  c->messages_path_ = messages_path;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *failure = std::string("Cannot be started: ") + std::strerror(errno);
    return nullptr;
  }
  c->unread_ = fds[0];
  c->input_ = fds[1];
  // Only the writing end is non-blocking; the command still gets an ordinary blocking input.
  fcntl(c->input_, F_SETFL, O_NONBLOCK);
  c->messages_ = open_messages(messages_path, &c->messages_created_);
  c->messages_before_ = c->messages_ >= 0 ? file_size(c->messages_) : 0;
  int spawned = spawn_shell(command, c->unread_, c->messages_, &c->pid_);
  if (spawned != 0) {
    // No child exists, so the destructor must not try to stop one; it still closes the pipe and
    // the messages file.
    c->ended_ = true;
    *failure = std::string("Cannot be started: ") + std::strerror(spawned);
    return nullptr;
  }
  return c;
}

// Destroying the object before finish() has seen the end kills the command, even if it was still
// working through its input.
PrintCommand::~PrintCommand() {
  close_fd(&input_);
  if (!ended_) stop();
  close_fd(&unread_);
  close_messages();
}

// With wait false this only looks: a result of 0 means the child still runs. ECHILD counts as
// ended too, since there is nothing left to wait for.
bool PrintCommand::reap(bool wait) {
  if (pid_ <= 0) ended_ = true;
  while (!ended_) {
    pid_t reaped = waitpid(pid_, &status_, wait ? 0 : WNOHANG);
    if (reaped == pid_ || (reaped < 0 && errno == ECHILD)) {
      ended_ = true;
    } else if (reaped == 0 || errno != EINTR) {
      break;
    }
  }
  return ended_;
}

// The command and everything it started (its session's process group) are ended.
void PrintCommand::stop() {
  if (pid_ <= 0 || ended_) return;  // -1 names every process; a reaped id may be another's
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  reap(true);
}

void PrintCommand::close_messages() {
  if (messages_ < 0) return;
  long long size = file_size(messages_);
  // Only growth counts, as the file may hold earlier messages: 300 bytes before and 340 now gives
  // true, 300 and 300 gives false.
  messages_written_ = size > messages_before_;
  close_fd(&messages_);
  // A messages file made for a command that said nothing is not left behind.
  if (messages_created_ && size == 0) ::unlink(messages_path_.c_str());
}

// True means the pipe took the bytes, not that the command read them. As unread_ keeps a reader
// open, a command that ended early causes no EPIPE; it shows once the pipe is full, or in
// finish().
bool PrintCommand::write(const char* bytes, std::size_t count) {
  Clock::time_point progress = Clock::now();
  while (count > 0) {
    ssize_t n = ::write(input_, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      handed_ += n;
      // The limit runs from the last bytes taken, not from the start: with 60 seconds, a command
      // taking some every 50 is never stopped.
      progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      failure_ = std::string("Cannot be written to: ") + std::strerror(errno);
      stop();
      close_messages();
      return false;
    }
    // The pipe is full: the command is reading slowly, has stopped reading, or hangs.
    if (reap(false)) {
      failure_ = stopped_reading();
      close_messages();
      return false;
    }
    if (seconds_since(progress) >= time_limit_) {
      stop();
      failure_ = "No answer for " + seconds_text(time_limit_) + ": stopped";
      close_messages();
      return false;
    }
    // Wakes as soon as there is room, or after a slice to look again at the command's end and the
    // limit.
    pollfd room = {input_, POLLOUT, 0};
    poll(&room, 1, kWaitSliceMs);
  }
  return true;
}

// Bytes still in the pipe were never read: 70000 handed over with 65536 left gives 4464.
std::string PrintCommand::stopped_reading() const {
  int left = 0;
  if (ioctl(unread_, FIONREAD, &left) != 0) left = 0;
  return "Stopped reading after " + std::to_string(handed_ - left) + " bytes";
}

bool PrintCommand::finish() {
  close_fd(&input_);
  Clock::time_point end_of_input = Clock::now();
  while (!reap(false)) {
    if (seconds_since(end_of_input) >= time_limit_) {
      stop();
      failure_ = "No end " + seconds_text(time_limit_) + " after the report: stopped";
      close_messages();
      return false;
    }
    poll(nullptr, 0, kWaitSliceMs);
  }
  int left = 0;
  if (ioctl(unread_, FIONREAD, &left) != 0) left = 0;
  close_messages();
  // A signal or a bad exit status is reported ahead of unread bytes, which decide only when the
  // status is 0.
  if (WIFSIGNALED(status_)) {
    failure_ = "Ended by signal " + std::to_string(WTERMSIG(status_));
  } else if (WIFEXITED(status_) && WEXITSTATUS(status_) == 127) {
    failure_ = "Command not found (exit status 127)";
  } else if (WIFEXITED(status_) && WEXITSTATUS(status_) == 126) {
    failure_ = "Command cannot be run (exit status 126)";
  } else if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0) {
    failure_ = "Exit status " + std::to_string(WEXITSTATUS(status_));
  } else if (left > 0) {
    failure_ = stopped_reading();
  }
  return failure_.empty();
}

}  // namespace cb
