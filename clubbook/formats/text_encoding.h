// The encodings a spreadsheet saves text in, read as UTF-8: UTF-8 itself, Windows' code page
// 1252 and ISO 8859-1 (Latin-1). A leading byte-order mark says the text is UTF-8 whatever was
// asked, and is left out.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace cb {

enum class TextEncoding { kUtf8, kCp1252, kLatin1 };

// A stream buffer that reads another one as UTF-8, a chunk at a time.
class Utf8Input : public std::streambuf {
 public:
  Utf8Input(std::streambuf& source, TextEncoding encoding);

 protected:
  int_type underflow() override;

 private:
  std::streambuf& source_;
  TextEncoding encoding_;
  bool started_ = false;
  std::array<char, 1 << 16> raw_{};
  std::string converted_;
};

}  // namespace cb
