#include "clubbook/platform/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "clubbook/platform/cp437.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/terminal_keys.h"

namespace cb {

namespace {

constexpr int kFirstSequenceCode = KEY_MAX + 1;
constexpr int kPollMilliseconds = 100;
constexpr int kDefaultEscDelay = 25;

// What a fatal signal handler may touch: the terminal's descriptor and its original modes.
int g_tty_fd = -1;
termios g_saved_modes{};
bool g_have_saved_modes = false;
volatile std::sig_atomic_t g_terminate_signal = 0;

// Cursor shown, colours reset, cursor shape back to the default, main screen, autowrap on.
constexpr char kRestoreSequence[] = "\033[?25h\033[0m\033[0 q\033[?1049l\033[?7h";

void emergency_restore() {
  if (g_tty_fd < 0) return;
  ssize_t ignored = ::write(g_tty_fd, kRestoreSequence, sizeof kRestoreSequence - 1);
  (void)ignored;
  if (g_have_saved_modes) tcsetattr(g_tty_fd, TCSANOW, &g_saved_modes);
}

extern "C" void on_fatal_signal(int sig) {
  emergency_restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void on_terminate_signal(int sig) {
  g_terminate_signal = sig;
}

// A terminal that was closed makes every read fail at once. The hang-up signal normally says
// so first, but a program started with it blocked would otherwise wait for keys for ever.
bool terminal_hung_up() {
  pollfd tty{g_tty_fd, POLLIN, 0};
  return ::poll(&tty, 1, 0) > 0 && (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void install_signal_handlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_terminate_signal;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int ansi_colour(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8);
}

class Terminal : public Backend {
 public:
  Terminal();
  ~Terminal() override { shutdown(); }

  void flush(const VideoMemory& video, const CursorState& cursor) override;
  int read_key() override;
  void beep() override { ::beep(); }
  void shutdown() override;
  bool stdout_is_console() const override { return stdout_is_tty_; }
  void on_exit(int /*code*/) override {}

 private:
  void set_up_colours();
  void register_sequences();
  attr_t attributes_of(std::uint8_t pc_attr, short* pair) const;
  void draw_cell(int row, int col, std::uint8_t ch, std::uint8_t attr, bool under_cursor);
  void show_cursor(const CursorState& cursor);
  void send_raw(const char* sequence);
  bool big_enough() const { return LINES >= kScreenRows && COLS >= kScreenColumns; }
  void wait_until_big_enough();
  int decode(int status, wint_t ch);
  void redraw_all();
  void leave_final_screen(const VideoMemory& video, const CursorState& cursor);

  SCREEN* screen_ = nullptr;
  FILE* tty_in_ = nullptr;
  FILE* tty_out_ = nullptr;
  bool active_ = false;
  bool stdout_is_tty_ = false;
  bool full_colour_ = false;
  bool linux_console_ = false;
  std::vector<int> sequence_codes_;
  std::array<std::uint16_t, kScreenRows * kScreenColumns> shown_{};  // char | attr << 8
  bool shown_valid_ = false;
  int shown_cursor_cell_ = -1;
  int shown_shape_ = -1;
  const VideoMemory* last_video_ = nullptr;
  CursorState last_cursor_;
};

Terminal::Terminal() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw std::runtime_error("clubbook needs a terminal (/dev/tty cannot be opened)");
  g_tty_fd = fd;
  g_have_saved_modes = tcgetattr(fd, &g_saved_modes) == 0;
  tty_in_ = fdopen(fd, "r");
  tty_out_ = fdopen(dup(fd), "w");
  stdout_is_tty_ = isatty(STDOUT_FILENO);
  const char* term = std::getenv("TERM");
  linux_console_ = term && std::strcmp(term, "linux") == 0;
  if (!std::getenv("ESCDELAY")) set_escdelay(kDefaultEscDelay);
  screen_ = newterm(nullptr, tty_out_, tty_in_);
  if (!screen_) throw std::runtime_error("the terminal type (TERM) is not known to this system");
  active_ = true;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  timeout(kPollMilliseconds);
  set_up_colours();
  register_sequences();
  send_raw("\033[?7l");  // no autowrap: writing the bottom-right cell must not scroll
  install_signal_handlers();
}

void Terminal::set_up_colours() {
  if (!has_colors()) return;
  start_color();
  full_colour_ = COLORS >= 16 && COLOR_PAIRS > 128;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < (full_colour_ ? 16 : 8); ++fg) {
      short pair = static_cast<short>(1 + bg * (full_colour_ ? 16 : 8) + fg);
      init_pair(pair, static_cast<short>(ansi_colour(fg)), static_cast<short>(ansi_colour(bg)));
    }
  }
}

void Terminal::register_sequences() {
  auto sequences = key_sequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    int code = kFirstSequenceCode + static_cast<int>(i);
    define_key(sequences[i].bytes, code);
    sequence_codes_.push_back(sequences[i].bios_code);
  }
}

attr_t Terminal::attributes_of(std::uint8_t pc_attr, short* pair) const {
  int fg = pc_attr & 0x0F;
  int bg = (pc_attr >> 4) & 0x07;
  attr_t attrs = (pc_attr & 0x80) ? A_BLINK : A_NORMAL;
  if (!has_colors()) {
    *pair = 0;
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return attrs;
  }
  if (full_colour_) {
    *pair = static_cast<short>(1 + bg * 16 + fg);
  } else {
    *pair = static_cast<short>(1 + bg * 8 + (fg & 7));
    if (fg & 8) attrs |= A_BOLD;
  }
  return attrs;
}

void Terminal::draw_cell(int row, int col, std::uint8_t ch, std::uint8_t attr, bool under_cursor) {
  short pair = 0;
  attr_t attrs = attributes_of(attr, &pair);
  // On a terminal that erases in the background colour (bce), ncurses sends a run of blanks
  // as an erase, and the erased cells take the terminal's default foreground: the cursor,
  // drawn in its cell's colours, is then lost (white on light grey). ncurses never erases a
  // protected cell, so the cell under the cursor goes out as a character in its own colours.
  if (under_cursor) attrs |= A_PROTECT;
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
  if (ch == 0xFF) glyph[0] = L' ';
  cchar_t cell;
  setcchar(&cell, glyph, attrs, pair, nullptr);
  mvadd_wch(row, col, &cell);
}

void Terminal::send_raw(const char* sequence) {
  std::fputs(sequence, tty_out_);
  std::fflush(tty_out_);
}

void Terminal::show_cursor(const CursorState& cursor) {
  if (!cursor.visible()) {
    curs_set(0);
    return;
  }
  move(cursor.row, cursor.col);
  curs_set(1);
}

void Terminal::flush(const VideoMemory& video, const CursorState& cursor) {
  if (!active_) return;
  last_video_ = &video;
  last_cursor_ = cursor;
  if (!big_enough()) return;
  int cursor_cell = cursor.visible() ? cursor.row * kScreenColumns + cursor.col : -1;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      int at = r * kScreenColumns + c;
      std::uint16_t cell =
          static_cast<std::uint16_t>(video.char_at(r, c) | video.attr_at(r, c) << 8);
      std::uint16_t& shown = shown_[at];
      bool cursor_here_or_before = at == cursor_cell || at == shown_cursor_cell_;
      if (shown_valid_ && shown == cell && !cursor_here_or_before) continue;
      shown = cell;
      draw_cell(r, c, video.char_at(r, c), video.attr_at(r, c), at == cursor_cell);
    }
  }
  shown_cursor_cell_ = cursor_cell;
  shown_valid_ = true;
  show_cursor(cursor);
  refresh();
  int shape = cursor.block() ? 1 : 0;
  if (cursor.visible() && shape != shown_shape_) {
    // Blinking block for the insert shape, blinking underline for the normal one.
    if (linux_console_) {
      send_raw(shape ? "\033[?4c" : "\033[?2c");
    } else {
      send_raw(shape ? "\033[1 q" : "\033[3 q");
    }
    shown_shape_ = shape;
  }
}

void Terminal::redraw_all() {
  shown_valid_ = false;
  clearok(stdscr, TRUE);
  erase();
  if (last_video_) flush(*last_video_, last_cursor_);
}

void Terminal::wait_until_big_enough() {
  while (!big_enough()) {
    erase();
    std::string msg = "clubbook needs an 80 x 25 terminal; this one is " + std::to_string(COLS) +
                      " x " + std::to_string(LINES) + ". Please make it larger.";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, msg.c_str(), COLS > 0 ? COLS : 0);
    curs_set(0);
    refresh();
    wint_t ch;
    int status = get_wch(&ch);
    if (g_terminate_signal) return;
    if (status == ERR && terminal_hung_up()) return;
    // keys pressed while the screen cannot be seen are dropped
  }
  redraw_all();
}

int Terminal::decode(int status, wint_t ch) {
  if (status == KEY_CODE_YES) {
    if (ch >= static_cast<wint_t>(kFirstSequenceCode) &&
        ch < static_cast<wint_t>(kFirstSequenceCode + sequence_codes_.size()))
      return sequence_codes_[ch - kFirstSequenceCode];
    return bios_code_of_curses_key(static_cast<int>(ch));
  }
  if (ch == 27) {
    // Esc alone, or the prefix of Alt plus a letter (which arrives at once behind it).
    timeout(0);
    wint_t next;
    int next_status = get_wch(&next);
    timeout(kPollMilliseconds);
    if (next_status == OK) {
      int alt = bios_code_after_escape(static_cast<int>(next));
      if (alt) return alt;
      unget_wch(static_cast<wchar_t>(next));
    } else if (next_status == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    }
    return 27;
  }
  if (ch < 0x80) return bios_code_of_byte(static_cast<int>(ch));
  int cp437 = unicode_to_cp437(static_cast<char32_t>(ch));
  return cp437 > 0 ? cp437 : -1;  // -1: a character the code page lacks
}

int Terminal::read_key() {
  if (!active_) return 27;
  if (!big_enough()) wait_until_big_enough();
  for (;;) {
    if (g_terminate_signal) {
      int sig = g_terminate_signal;
      g_terminate_signal = 0;
      platform_terminate(sig);
    }
    wint_t ch;
    int status = get_wch(&ch);
    if (status == ERR) {
      if (terminal_hung_up()) platform_terminate(SIGHUP);
      continue;  // the poll ran out, or a signal came
    }
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      if (big_enough()) {
        redraw_all();
      } else {
        wait_until_big_enough();
      }
      continue;
    }
    int code = decode(status, ch);
    if (code == -1) {
      ::beep();  // refused like any other refused character
      continue;
    }
    if (code != 0) return code;
  }
}

// The PC left the program's last screen on the display (an error screen, or the menu after
// Esc) with the cursor where the program put it. The program drew on the alternate screen,
// which is gone now, so the same cells are drawn once more on the normal screen.
void Terminal::leave_final_screen(const VideoMemory& video, const CursorState& cursor) {
  std::string out = "\033[0m\033[H\033[2J";
  int shown_attr = -1;
  for (int r = 0; r < kScreenRows; ++r) {
    out += "\033[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < kScreenColumns; ++c) {
      int attr = video.attr_at(r, c);
      if (attr != shown_attr) {
        int fg = attr & 0x0F;
        out += "\033[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi_colour(fg & 7)) + ";" +
               std::to_string(40 + ansi_colour((attr >> 4) & 7)) + (attr & 0x80 ? ";5m" : "m");
        shown_attr = attr;
      }
      std::uint8_t ch = video.char_at(r, c);
      append_utf8(out, ch == 0xFF ? U' ' : cp437_to_unicode(ch));
    }
  }
  int row = cursor.visible() ? cursor.row : kScreenRows - 2;
  int col = cursor.visible() ? cursor.col : 0;
  out += "\033[0m\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  std::fputs(out.c_str(), tty_out_);
}

void Terminal::shutdown() {
  if (!active_) return;
  active_ = false;
  endwin();
  std::fputs(linux_console_ ? "\033[?0c" : "\033[0 q", tty_out_);
  if (last_video_ && big_enough()) leave_final_screen(*last_video_, last_cursor_);
  std::fputs("\033[?7h", tty_out_);
  std::fflush(tty_out_);
  delscreen(screen_);
  screen_ = nullptr;
  if (g_have_saved_modes) tcsetattr(g_tty_fd, TCSANOW, &g_saved_modes);
  std::fclose(tty_out_);
  std::fclose(tty_in_);
  g_tty_fd = -1;
}

}  // namespace

std::unique_ptr<Backend> make_terminal_backend() {
  return std::make_unique<Terminal>();
}

}  // namespace cb
