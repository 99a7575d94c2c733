// The command line's receiver of a report's stream: standard output, either byte for byte (as
// the printer gets it: CP437, CR LF) or as UTF-8 text with LF line ends. Control bytes, the form
// feed among them, are kept; every other byte becomes its CP437 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cb {

class ReportStreamSink {
 public:
  ReportStreamSink(int fd, bool utf8);
  long take(const void* bytes, std::size_t count);
  // Writes what is still held; false when a write to the file failed (errno tells why).
  bool finish();

 private:
  void add_utf8(unsigned char byte);
  bool write_whole_blocks();
  bool write_held(std::size_t count);

  int fd_;
  bool utf8_;
  bool carriage_return_held_ = false;  // a CR whose LF may come with the next piece
  bool failed_ = false;
  std::int64_t offset_ = 0;  // where the next byte goes in the file (0 when it cannot seek)
  std::string held_;
};

}  // namespace cb
