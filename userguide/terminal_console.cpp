#include "userguide/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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
volatile sig_atomic_t g_stopping = 0;

// What the screen shows since it was last cleared, for a signal handler to draw again after a
// stop. The handler only reads it: bytes below the published length never change until a
// clear, which first publishes a length of 0.
char g_screen[16384];
volatile sig_atomic_t g_screen_length = 0;

void record_screen(std::string_view bytes, bool from_clear) {
  if (from_clear) {
    g_screen_length = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  std::size_t length = static_cast<std::size_t>(g_screen_length);
  if (bytes.size() > sizeof g_screen - length) return;  // a screen this long is not drawn again
  std::memcpy(g_screen + length, bytes.data(), bytes.size());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_screen_length = static_cast<sig_atomic_t>(length + bytes.size());
}

// Signals that end the program (after the terminal is put back) and the stop.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGQUIT, SIGHUP, SIGPIPE,
                                  SIGSEGV, SIGBUS,  SIGFPE,  SIGILL, SIGABRT};

void write_tty(std::string_view bytes) {
  (void)!write(g_tty, bytes.data(), bytes.size());
}

void put_terminal_back() {
  tcsetattr(g_tty, TCSANOW, &g_saved_modes);
  write_tty(kOwnColours);
}

// After a stop, or a continue after one the program did not see: the program's modes and its
// whole screen again.
void take_terminal_again() {
  tcsetattr(g_tty, TCSANOW, g_in_key_mode ? &g_key_modes : &g_line_modes);
  write_tty(std::string_view(g_screen, static_cast<std::size_t>(g_screen_length)));
}

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // a key wait or a typed line goes on after a continue
  sigaction(signal_number, &action, nullptr);
}

// Lets the signal do what it does by default (end or stop the program), which needs it
// unblocked: it is blocked while its handler runs.
void act_by_default(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
}

void on_ending_signal(int signal_number) {
  put_terminal_back();
  act_by_default(signal_number);
}

void on_stop(int signal_number) {
  const int saved_errno = errno;
  g_stopping = 1;
  put_terminal_back();
  act_by_default(signal_number);
  // Here again once continued (or at once, when no shell is there to stop for).
  handle(signal_number, on_stop);
  take_terminal_again();
  g_stopping = 0;
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  if (!g_stopping) take_terminal_again();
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
  for (int signal_number : kEndingSignals) handle(signal_number, on_ending_signal);
  handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
  pages_on_screen_ = isatty(STDOUT_FILENO) != 0;
  set_key_mode(true);
  write_screen(kManualColours);
}

TerminalConsole::~TerminalConsole() {
  std::fflush(stdout);
  if (!has_terminal()) return;
  if (line_open_) write_screen("\r\n");
  for (int signal_number : kEndingSignals) std::signal(signal_number, SIG_DFL);
  for (int signal_number : {SIGTSTP, SIGCONT}) std::signal(signal_number, SIG_DFL);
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
  record_screen(bytes, bytes == kClear);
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
  if (has_terminal() && pages_on_screen_) {
    record_screen(text, false);
    record_screen("\n", false);
  }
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

void TerminalConsole::refuse() {
  // Without a terminal the bell would only be a stray byte in the output.
  if (has_terminal()) (void)!write(tty_, "\a", 1);
}

std::optional<unsigned char> TerminalConsole::next_soon() {
  if (!has_terminal()) return std::nullopt;
  pollfd ready{tty_, POLLIN, 0};
  if (poll(&ready, 1, kSequenceGapMs) != 1 || !(ready.revents & POLLIN)) return std::nullopt;
  return next();
}

}  // namespace cb
