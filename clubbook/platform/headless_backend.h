// The test backend: keys come from a scripted queue, handle 1 is captured, the bell is
// counted, and running out of keys or exiting throws so the test fails (or checks the code)
// instead of hanging.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "clubbook/platform/backend.h"

namespace cb {

struct OutOfKeys : std::runtime_error {
  explicit OutOfKeys(const std::string& screen)
      : std::runtime_error("headless backend: the test ran out of keys; screen:\n" + screen) {}
};

struct ProgramExit : std::runtime_error {
  explicit ProgramExit(int exit_code)
      : std::runtime_error("program exit " + std::to_string(exit_code)), code(exit_code) {}
  int code;
};

class HeadlessBackend : public Backend {
 public:
  // console = true: handle 1 shows on the video memory, as when standard output is the
  // terminal; false: handle 1 bytes are collected in stdout_bytes, as when redirected.
  explicit HeadlessBackend(bool console = true) : console_(console) {}

  void push_keys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  void push_text(const std::string& text) {
    for (unsigned char c : text) keys_.push_back(c);
  }
  std::size_t keys_left() const { return keys_.size(); }

  void flush(const VideoMemory& video, const CursorState& cursor) override;
  int read_key() override;
  void beep() override { ++beeps; }
  void shutdown() override {}
  bool stdout_is_console() const override { return console_; }
  bool captures_stdout() const override { return !console_; }
  long capture_stdout(const void* bytes, std::size_t count) override {
    stdout_bytes.append(static_cast<const char*>(bytes), count);
    return static_cast<long>(count);
  }
  void on_exit(int code) override { throw ProgramExit(code); }

  int beeps = 0;
  int flushes = 0;
  std::string stdout_bytes;  // handle 1 output when not a console
  VideoMemory last_video;    // the screen and cursor of the last flush
  CursorState last_cursor;

  // What a test looks back on, each kept only when asked for: the screen and cursor at every
  // key asked for (the terminal is brought up to date just before each), and every flushed
  // screen (flushes also come before long work, such as a reindex).
  bool keep_screens_at_keys = false;
  bool keep_flushed_screens = false;
  std::vector<VideoMemory> screens_at_keys;
  std::vector<CursorState> cursors_at_keys;
  std::vector<VideoMemory> flushed_screens;

 private:
  bool console_;
  std::deque<int> keys_;
};

}  // namespace cb
