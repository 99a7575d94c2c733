/*
 * Collects report bytes, converted to UTF-8 if asked, and writes them out in large pieces. finish
 * must be called last, as it writes the remainder and a carriage return still held back.
 */
#include "clubbook/core/report_stream_sink.h"

#include <unistd.h>

#include <cerrno>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr std::size_t kWriteSize = 64 * 1024;
constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kFirstPrinting = 0x20;

}  // namespace

long ReportStreamSink::take(const void* bytes, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  if (utf8_) {
    for (std::size_t i = 0; i < count; ++i) add_utf8(in[i]);
  } else {
    held_.append(reinterpret_cast<const char*>(in), count);
  }
  if (held_.size() >= kWriteSize && !write_out()) return -1;
  return static_cast<long>(count);
}

void ReportStreamSink::add_utf8(unsigned char byte) {
  // The held CR is dropped before LF and kept before anything else: CR LF gives LF, and CR CR LF
  // gives CR LF. The flag is a member, so a pair split between two calls still joins.
  if (carriage_return_held_) {
    carriage_return_held_ = false;
    if (byte != kLineFeed) held_ += static_cast<char>(kCarriageReturn);
  }
  if (byte == kCarriageReturn) {
    carriage_return_held_ = true;
  } else if (byte < kFirstPrinting) {
    held_ += static_cast<char>(byte);
  } else {
    append_utf8(held_, cp437_to_unicode(byte));
  }
}

bool ReportStreamSink::write_out() {
  std::size_t done = 0;
  while (!failed_ && done < held_.size()) {
    ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
    // A signal interrupted the write before any byte went out, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop might never end. The flag stays set, so later calls
    // write nothing and finish returns false.
    if (n <= 0) failed_ = true;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  held_.clear();
  return !failed_;
}

bool ReportStreamSink::finish() {
  if (carriage_return_held_) {
    carriage_return_held_ = false;
    held_ += static_cast<char>(kCarriageReturn);
  }
  return write_out();
}

}  // namespace cb
