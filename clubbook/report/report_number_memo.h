// The numbers of the short numeric fields a report reads on every game: most games repeat a
// few results and grades, so a field whose bytes were read before gives the value read then.
// A number depends only on the field's bytes and width (a date field is read another way and
// is not kept), so each value is the one the plain or the general reading gives.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "clubbook/report/report_plain_numbers.h"
#include "clubbook/store/store.h"

namespace cb {

class NumberMemo {
 public:
  double number(FieldSpan span) {
    if (span.at == nullptr || span.type == 'D' || span.width < 1 || span.width > kKeptWidth) {
      return read(span);
    }
    std::uint64_t bytes = field_bytes(span.at, span.width);
    Entry& e = entries_[(bytes * kSpread) >> (64 - kEntryBits)];
    if (e.width != span.width || e.bytes != bytes) e = {bytes, span.width, read(span)};
    return e.value;
  }

 private:
  static constexpr int kKeptWidth = 8;  // the bytes make one 64-bit key
  static constexpr int kEntryBits = 8;
  static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;  // 2^64 / the golden ratio

  struct Entry {
    std::uint64_t bytes = 0;
    int width = 0;  // 0: no field kept here
    double value = 0;
  };

  static double read(FieldSpan span) {
    double value;
    return plain_number(span, &value) ? value : span_number(span);
  }

  // The width bytes in the low bytes of the key, the others 0; read without going past them.
  static std::uint64_t field_bytes(const char* at, int width) {
    if (width >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, at, 4);
      std::memcpy(&high, at + width - 4, 4);  // overlaps low with the same bytes
      return low | (static_cast<std::uint64_t>(high) << (8 * (width - 4)));
    }
    std::uint64_t bytes = static_cast<unsigned char>(at[0]);
    if (width >= 2) bytes |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[1])) << 8;
    if (width == 3) bytes |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[2])) << 16;
    return bytes;
  }

  std::array<Entry, std::size_t{1} << kEntryBits> entries_{};
};

}  // namespace cb
