#include "clubbook/report/report_file_output.h"

#include <unistd.h>

#include <cerrno>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kFirstPrinting = 0x20;

// What a file takes whole pages of its cache with, from a file offset: up to the last multiple
// of the block size, or nothing while the held bytes do not reach the next one.
std::size_t whole_blocks(std::int64_t offset, std::size_t held, std::size_t block) {
  std::size_t to_boundary = block - static_cast<std::size_t>(offset) % block;
  if (held < to_boundary) return 0;
  return to_boundary + (held - to_boundary) / block * block;
}

}  // namespace

FileReportOutput::FileReportOutput(int fd, int width, bool utf8)
    : fd_(fd), utf8_(utf8), stream_(width) {
  off_t at = lseek(fd, 0, SEEK_CUR);
  offset_ = at < 0 ? 0 : at;
}

void FileReportOutput::text(int row, int col, const char* text, int length) {
  stream_.text(row, col, text, length);
  if (stream_.size() >= kWriteSize) write_whole_blocks();
}

void FileReportOutput::form_feed() {
  stream_.form_feed();
}

// A file takes whole pages of its cache far faster than writes that end inside one (twice as
// fast here for 64 KiB writes against 64 KiB and a line): what is held goes out up to the last
// multiple of kWriteSize in the file, and the rest waits for more.
void FileReportOutput::write_whole_blocks() {
  if (utf8_) {
    take_utf8();
    std::size_t count = whole_blocks(offset_, converted_.size(), kWriteSize);
    write_out(converted_.data(), count);
    converted_.erase(0, count);
    return;
  }
  std::size_t count = whole_blocks(offset_, stream_.size(), kWriteSize);
  write_out(stream_.data(), count);
  stream_.drop(count);
  dropped_ += static_cast<std::int64_t>(count);
}

// The stream's bytes so far as UTF-8 text, a CR LF as LF (a CR at their end is held until the
// next byte shows whether an LF follows).
void FileReportOutput::take_utf8() {
  const auto* in = reinterpret_cast<const unsigned char*>(stream_.data());
  for (std::size_t i = 0; i < stream_.size(); ++i) {
    unsigned char byte = in[i];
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
  dropped_ += static_cast<std::int64_t>(stream_.size());
  stream_.drop(stream_.size());
}

// Writes the bytes whole, through short writes and interrupted ones; false after a failure,
// and nothing more is written from then on.
bool FileReportOutput::write_out(const char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (!failed_ && done < count) {
    ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  offset_ += static_cast<std::int64_t>(done);
  return !failed_;
}

void FileReportOutput::end() {
  if (!utf8_) {
    write_out(stream_.data(), stream_.size());
    dropped_ += static_cast<std::int64_t>(stream_.size());
    stream_.drop(stream_.size());
    return;
  }
  take_utf8();
  if (carriage_return_held_) {
    carriage_return_held_ = false;
    converted_ += static_cast<char>(kCarriageReturn);
  }
  write_out(converted_.data(), converted_.size());
  converted_.clear();
}

}  // namespace cb
