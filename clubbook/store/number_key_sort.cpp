#include "clubbook/store/number_key_sort.h"

#include <array>
#include <cstring>
#include <utility>

namespace cb {

std::uint64_t number_key_rank(double key) {
  if (key != key) return ~std::uint64_t{0};
  if (key == 0) key = 0.0;  // -0 ranks with 0
  std::uint64_t bits;
  std::memcpy(&bits, &key, sizeof bits);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  // Negative numbers run backwards in their bits and below the positive ones.
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

void sort_by_rank(std::vector<RankedRecord>* entries) {
  constexpr int kBytes = 8;
  const std::size_t n = entries->size();
  if (n < 2) return;
  std::array<std::array<std::size_t, 256>, kBytes> counts{};
  for (const RankedRecord& e : *entries) {
    for (int b = 0; b < kBytes; ++b) ++counts[b][(e.rank >> (8 * b)) & 0xFF];
  }
  std::vector<RankedRecord> other(n);
  RankedRecord* from = entries->data();
  RankedRecord* to = other.data();
  for (int b = 0; b < kBytes; ++b) {
    // A byte that every rank shares leaves the order as it is.
    if (counts[b][(from[0].rank >> (8 * b)) & 0xFF] == n) continue;
    std::array<std::size_t, 256> next;
    std::size_t at = 0;
    for (int v = 0; v < 256; ++v) {
      next[v] = at;
      at += counts[b][v];
    }
    for (std::size_t i = 0; i < n; ++i) to[next[(from[i].rank >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != entries->data()) entries->swap(other);
}

}  // namespace cb
