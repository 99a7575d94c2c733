#include "userguide/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace cb {
namespace {

// Yellow on blue (attribute 0x1E).
constexpr std::string_view kManualColours = "\x1b[0;93;44m";
constexpr std::string_view kClear = "\x1b[0;93;44m\x1b[2J\x1b[H";
constexpr std::string_view kOwnColours = "\x1b[0m";
// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceGapMs = 50;

// The terminal as the user had it, for the signal handlers to put back.
int g_tty = -1;
termios g_saved_modes{};
// The modes while a choice is typed (a line, echoed) and while keys are read.
termios g_line_modes{};
termios g_key_modes{};
volatile sig_atomic_t g_in_key_mode = 0;

constexpr int kRestoredSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP};

void put_terminal_back() {
  tcsetattr(g_tty, TCSANOW, &g_saved_modes);
  (void)!write(g_tty, kOwnColours.data(), kOwnColours.size());
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  put_terminal_back();
  // Let the signal do what it does by default (end or stop the program),
  // which needs it unblocked: it is blocked while its handler runs.
  std::signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Back here only after a stop and a continue: take the terminal again.
  std::signal(signal_number, on_signal);
  if (g_in_key_mode) tcsetattr(g_tty, TCSANOW, &g_key_modes);
  (void)!write(g_tty, kManualColours.data(), kManualColours.size());
  errno = saved_errno;
}

void set_key_mode(bool on) {
  if (g_tty < 0) return;
  g_in_key_mode = on;
  // TCSANOW: keys typed ahead must stay in the input.
  tcsetattr(g_tty, TCSANOW, on ? &g_key_modes : &g_line_modes);
}

}  // namespace

TerminalConsole::TerminalConsole() {
  tty_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_ >= 0 && tcgetattr(tty_, &g_saved_modes) != 0) {
    close(tty_);
    tty_ = -1;
  }
  if (!has_terminal()) return;
  g_tty = tty_;
  // Choices are typed as a line, echoed, even if the shell left the terminal otherwise.
  g_line_modes = g_saved_modes;
  g_line_modes.c_lflag |= ICANON | ECHO;
  g_key_modes = g_line_modes;
  g_key_modes.c_lflag &= ~(ICANON | ECHO);
  g_key_modes.c_cc[VMIN] = 1;
  g_key_modes.c_cc[VTIME] = 0;
  for (int signal_number : kRestoredSignals) std::signal(signal_number, on_signal);
  set_key_mode(true);
  write_screen(kManualColours);
}

TerminalConsole::~TerminalConsole() {
  std::fflush(stdout);
  if (!has_terminal()) return;
  if (line_open_) write_screen("\r\n");
  for (int signal_number : kRestoredSignals) std::signal(signal_number, SIG_DFL);
  put_terminal_back();
  close(tty_);
  g_tty = -1;
}

void TerminalConsole::write_screen(std::string_view bytes) {
  std::fflush(stdout);  // pages written before come first
  if (!has_terminal()) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    return;
  }
  while (!bytes.empty()) {
    ssize_t written = write(tty_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::clear_screen() {
  // Without a terminal the screens are told apart by an empty line.
  write_screen(has_terminal() ? kClear : "\n");
  line_open_ = false;
}

void TerminalConsole::show_line(std::string_view text) {
  write_screen(text);
  write_screen(has_terminal() ? "\r\n" : "\n");
  line_open_ = false;
}

void TerminalConsole::show_text(std::string_view text) {
  write_screen(text);
  line_open_ = true;
}

void TerminalConsole::write_page_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

std::optional<char> TerminalConsole::read_input_char() {
  std::fflush(stdout);
  set_key_mode(false);
  int c = std::getchar();
  set_key_mode(true);
  if (c == EOF) return std::nullopt;
  return static_cast<char>(c);
}

KeyPress TerminalConsole::next_key() {
  std::fflush(stdout);
  // A keyboard that is gone ends every wait as if a key had been pressed,
  // and a question then takes it as "no".
  return keys_.read().value_or(KeyPress{});
}

KeyPress TerminalConsole::read_key() {
  return next_key();
}

KeyPress TerminalConsole::read_key_echoed() {
  KeyPress press = next_key();
  show_text(press.text);
  return press;
}

void TerminalConsole::wait_seconds(int seconds) {
  std::fflush(stdout);
  timespec remaining{seconds, 0};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

std::optional<unsigned char> TerminalConsole::next() {
  if (!has_terminal()) {
    int c = std::getchar();
    if (c == EOF) return std::nullopt;
    return static_cast<unsigned char>(c);
  }
  unsigned char byte = 0;
  for (;;) {
    ssize_t got = read(tty_, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

std::optional<unsigned char> TerminalConsole::next_soon() {
  if (!has_terminal()) return std::nullopt;
  pollfd ready{tty_, POLLIN, 0};
  if (poll(&ready, 1, kSequenceGapMs) != 1 || !(ready.revents & POLLIN)) return std::nullopt;
  return next();
}

}  // namespace cb
