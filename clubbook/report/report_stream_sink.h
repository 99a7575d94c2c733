// The command line's receiver of a report's stream: standard output, either byte for byte (as
// the printer gets it: CP437, CR LF) or as UTF-8 text with LF line ends. Control bytes, the form
// feed among them, are kept; every other byte becomes its CP437 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clubbook/platform/platform.h"

namespace cb {

class ReportStreamSink final : public ByteLender {
 public:
  ReportStreamSink(int fd, bool utf8);
  long take(const void* bytes, std::size_t count);
  // Byte for byte, a writer may put its bytes straight into what is held; in UTF-8 each byte
  // is converted, so there is no room to lend.
  char* room(std::size_t count) override;
  long took(std::size_t count) override;
  // Writes what is still held; false when a write to the file failed (errno tells why).
  bool finish();
  // The bytes of the stream so far, before any conversion.
  std::int64_t taken() const { return taken_; }

 private:
  void add_utf8(unsigned char byte);
  char* space(std::size_t count);  // room at the end of what is held, growing it when short
  void hold(const void* bytes, std::size_t count);
  long after_taking(std::size_t count);
  bool write_whole_blocks();
  bool write_held(std::size_t count);

  int fd_;
  bool utf8_;
  bool carriage_return_held_ = false;  // a CR whose LF may come with the next piece
  bool failed_ = false;
  std::int64_t offset_ = 0;  // where the next byte goes in the file (0 when it cannot seek)
  std::int64_t taken_ = 0;
  std::vector<char> buffer_;  // the first held_ bytes wait to be written
  std::size_t held_ = 0;
  std::string converted_;  // the UTF-8 text of the piece being taken
};

}  // namespace cb
