// A fresh session for field-entry and browse tests, on a headless backend that
// keeps the screen and the cursor as they stood at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clubbook/platform/cp437.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/testing/test_session.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb::test {

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override { backend_->keep_screens_at_keys = true; }

  HeadlessBackend& backend() { return *backend_; }
  void keys(std::initializer_list<int> codes) { backend_->push_keys(codes); }
  void text(const std::string& typed) { backend_->push_text(typed); }

  static std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // A screen row, trailing blanks cut, now or at the n-th key wait.
  static std::string row(int r) { return trimmed(cp437_to_utf8(video().row_bytes(r))); }
  std::string row_at_key(std::size_t n, int r) {
    return trimmed(cp437_to_utf8(backend_->screens_at_keys.at(n).row_bytes(r)));
  }
  static std::string cells(int r, int col, int count) {
    return cp437_to_utf8(video().row_bytes(r).substr(col, count));
  }
  // The whole screen as text, to see that nothing changed between two key waits.
  std::string screen_at_key(std::size_t n) {
    const VideoMemory& v = backend_->screens_at_keys.at(n);
    return std::string(reinterpret_cast<const char*>(v.bytes()), kScreenBytes);
  }

 private:
  TestSession session_{std::make_unique<HeadlessBackend>(false)};
  HeadlessBackend* backend_ = &session_.backend();
};

}  // namespace cb::test
