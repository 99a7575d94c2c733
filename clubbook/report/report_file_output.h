// A report written into a file descriptor (the command line's standard output), byte for byte
// as the printer gets it (CP437, CR LF) or as UTF-8 text with LF line ends. Control bytes,
// the form feed among them, are kept; every other byte becomes its CP437 character. There is no
// keyboard and no screen: a prompt is its line only, a paper pause nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "clubbook/platform/handle_stream.h"
#include "clubbook/report/report_output.h"

namespace cb {

class FileReportOutput final : public ReportOutput {
 public:
  FileReportOutput(int fd, int width, bool utf8);

  int row() const override { return stream_.row(); }
  int column() const override { return stream_.column(); }
  int width() const override { return stream_.width(); }
  void text(int row, int col, const char* text, int length) override;
  void next_line(const char* text, int length) override {
    stream_.next_line(text, length);
    if (stream_.size() >= kWriteSize) write_whole_blocks();
  }
  void form_feed() override;
  void prompt_wait() override {}
  void paper_pause() override {}
  // Writes what is still held.
  void end() override;

  // False once a write to the file has failed; error() then tells why (an errno value). The
  // bytes after a failure are let go unwritten.
  bool written() const { return !failed_; }
  int error() const { return error_; }
  // The bytes of the stream so far, before any conversion.
  std::int64_t stream_bytes() const { return dropped_ + static_cast<std::int64_t>(stream_.size()); }

 private:
  static constexpr std::size_t kWriteSize = 64 * 1024;

  void write_whole_blocks();
  void take_utf8();
  bool write_out(const char* bytes, std::size_t count);

  int fd_;
  bool utf8_;
  HandleStream stream_;
  std::int64_t offset_ = 0;   // where the next byte goes in the file (0 when it cannot seek)
  std::int64_t dropped_ = 0;  // stream bytes taken out of the stream
  bool failed_ = false;
  int error_ = 0;
  bool carriage_return_held_ = false;  // a CR whose LF may come with the next bytes
  std::string converted_;              // UTF-8 text not yet written
};

}  // namespace cb
