#include "clubbook/report/report_stream_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr std::size_t kWriteSize = 64 * 1024;
constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kFirstPrinting = 0x20;

}  // namespace

ReportStreamSink::ReportStreamSink(int fd, bool utf8) : fd_(fd), utf8_(utf8) {
  off_t at = lseek(fd, 0, SEEK_CUR);
  offset_ = at < 0 ? 0 : at;
}

long ReportStreamSink::take(const void* bytes, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  if (utf8_) {
    converted_.clear();
    for (std::size_t i = 0; i < count; ++i) add_utf8(in[i]);
    hold(converted_.data(), converted_.size());
  } else {
    hold(bytes, count);
  }
  return after_taking(count);
}

char* ReportStreamSink::room(std::size_t count) {
  return utf8_ ? nullptr : space(count);
}

char* ReportStreamSink::space(std::size_t count) {
  if (buffer_.size() - held_ < count) {
    buffer_.resize(std::max(held_ + count, 2 * kWriteSize + held_));
  }
  return buffer_.data() + held_;
}

long ReportStreamSink::took(std::size_t count) {
  held_ += count;
  return after_taking(count);
}

long ReportStreamSink::after_taking(std::size_t count) {
  taken_ += static_cast<std::int64_t>(count);
  if (held_ >= kWriteSize && !write_whole_blocks()) return -1;
  return static_cast<long>(count);
}

void ReportStreamSink::hold(const void* bytes, std::size_t count) {
  if (count == 0) return;
  std::memcpy(space(count), bytes, count);
  held_ += count;
}

void ReportStreamSink::add_utf8(unsigned char byte) {
  if (carriage_return_held_) {
    carriage_return_held_ = false;
    if (byte != kLineFeed) converted_ += static_cast<char>(kCarriageReturn);
  }
  if (byte == kCarriageReturn) {
    carriage_return_held_ = true;
  } else if (byte < kFirstPrinting) {
    converted_ += static_cast<char>(byte);
  } else {
    append_utf8(converted_, cp437_to_unicode(byte));
  }
}

// A file takes whole pages of its cache far faster than writes that end inside one (twice as
// fast here for 64 KiB writes against 64 KiB and a line): what is held goes out up to the last
// multiple of kWriteSize in the file, and the rest waits for the next piece.
bool ReportStreamSink::write_whole_blocks() {
  std::size_t to_boundary = kWriteSize - static_cast<std::size_t>(offset_) % kWriteSize;
  if (held_ < to_boundary) return true;
  return write_held(to_boundary + (held_ - to_boundary) / kWriteSize * kWriteSize);
}

// Writes the first count bytes held and lets them go.
bool ReportStreamSink::write_held(std::size_t count) {
  std::size_t done = 0;
  while (!failed_ && done < count) {
    ssize_t n = ::write(fd_, buffer_.data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  offset_ += static_cast<std::int64_t>(done);
  if (count < held_) std::memmove(buffer_.data(), buffer_.data() + count, held_ - count);
  held_ -= count;
  return !failed_;
}

bool ReportStreamSink::finish() {
  if (carriage_return_held_) {
    carriage_return_held_ = false;
    const char carriage_return = static_cast<char>(kCarriageReturn);
    hold(&carriage_return, 1);
  }
  return write_held(held_);
}

}  // namespace cb
