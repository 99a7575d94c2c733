#include "clubbook/formats/text_encoding.h"

#include <string_view>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Code page 1252 at 0x80 to 0x9F; the five bytes it leaves undefined stay their C1 control.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t code_point_of(unsigned char byte, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp1252 && byte >= 0x80 && byte < 0xA0) {
    return kCp1252High[byte - 0x80];
  }
  return byte;
}

}  // namespace

Utf8Input::Utf8Input(std::streambuf& source, TextEncoding encoding)
    : source_(source), encoding_(encoding) {}

Utf8Input::int_type Utf8Input::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  std::streamsize count = source_.sgetn(raw_.data(), static_cast<std::streamsize>(raw_.size()));
  std::string_view raw(raw_.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!started_) {
    started_ = true;
    // A file shorter than the mark cannot begin with it; a chunk of a longer one holds it whole.
    if (raw.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      raw.remove_prefix(kByteOrderMark.size());
      encoding_ = TextEncoding::kUtf8;
    }
  }
  if (raw.empty()) return traits_type::eof();
  converted_.clear();
  if (encoding_ == TextEncoding::kUtf8) {
    converted_.assign(raw);
  } else {
    for (unsigned char byte : raw) append_utf8(converted_, code_point_of(byte, encoding_));
  }
  setg(converted_.data(), converted_.data(), converted_.data() + converted_.size());
  return traits_type::to_int_type(*gptr());
}

}  // namespace cb
