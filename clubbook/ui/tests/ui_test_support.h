// A fresh session on the headless backend for every test, and helpers to
// read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/platform/cp437.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/testing/test_session.h"

namespace cb::test {

// Records each handle 1 write as one chunk, so tests can see how a stream was cut.
class ChunkingBackend : public HeadlessBackend {
 public:
  ChunkingBackend() : HeadlessBackend(false) {}
  long capture_stdout(const void* bytes, std::size_t count) override {
    chunks.emplace_back(static_cast<const char*>(bytes), count);
    return HeadlessBackend::capture_stdout(bytes, count);
  }
  std::vector<std::string> chunks;
};

class UiTest : public ::testing::Test {
 protected:
  ChunkingBackend& backend() { return *backend_; }
  void keys(std::initializer_list<int> codes) { backend_->push_keys(codes); }
  // A screen row as text with its trailing blanks cut off.
  static std::string row(int r) { return trimmed(video().row_text(r)); }
  // The same for the screen as it stood when the last key was asked for.
  std::string row_at_key(int r) { return trimmed(backend_->last_video.row_text(r)); }
  static std::string trimmed(std::string text);
  // Columns [col, col + count) of a row as text.
  static std::string cells(int r, int col, int count);
  static int attr(int r, int col) { return video().attr_at(r, col); }
  // Fills the screen with a pattern of characters and attributes that no window draws.
  static void fill_screen_pattern();
  static std::vector<std::uint8_t> screen_bytes();

 private:
  TestSession session_{std::make_unique<ChunkingBackend>()};
  ChunkingBackend* backend_ = &session_.backend<ChunkingBackend>();
};

}  // namespace cb::test
