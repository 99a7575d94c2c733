// Fuzz target for the key decoder: any bytes, each with a gap before it, decode to keys in the
// BIOS encoding or refusals. Besides the sanitizers' checks: a pause always settles the front
// key; a key, once decided, is the same however many bytes come after it (no wait for bytes
// changes an answer already given); and every byte is taken exactly once.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "clubbook/platform/key_decoder.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

// Input layout: pairs of (gap in milliseconds, byte).
std::vector<TypedByte> typed_bytes(const std::uint8_t* data, std::size_t size) {
  std::vector<TypedByte> typed;
  for (std::size_t i = 0; i + 1 < size; i += 2) typed.push_back({data[i + 1], data[i]});
  return typed;
}

bool same(const DecodedKey& a, const DecodedKey& b) {
  return a.kind == b.kind && a.code == b.code && a.length == b.length;
}

bool bios_code(int code) {
  return (code >= 1 && code <= 0xFF) || (code >= 0x0100 && code <= 0xFF00 && code % 256 == 0);
}

// The front key of bytes, checked against every longer and shorter view of them.
DecodedKey checked_front_key(std::span<const std::uint8_t> bytes) {
  DecodedKey settled = decode_key(bytes, true);
  if (settled.kind == DecodedKind::kIncomplete) fuzz_fault("a pause left a key undecided");
  if (settled.length < 1 || settled.length > bytes.size())
    fuzz_fault("a key took no bytes or too many");
  if (settled.kind == DecodedKind::kKey && !bios_code(settled.code)) fuzz_fault("not a BIOS code");
  DecodedKey full = decode_key(bytes, false);
  if (full.kind == DecodedKind::kIncomplete) return settled;
  // A key is decided at its last byte, or at the byte after it when that byte is what cuts it
  // short; from then on more bytes change nothing.
  constexpr std::size_t kLongestChecked = 64;
  bool decided = false;
  for (std::size_t n = 1; n <= bytes.size() && n <= kLongestChecked; ++n) {
    DecodedKey part = decode_key(bytes.first(n), false);
    if (part.kind == DecodedKind::kIncomplete) {
      if (decided) fuzz_fault("a decided key became undecided");
      continue;
    }
    if (n < full.length) fuzz_fault("a key was decided before its last byte");
    if (!same(part, full)) fuzz_fault("later bytes changed a decided key");
    decided = true;
  }
  return full;
}

}  // namespace

int fuzz_keys(const std::uint8_t* data, std::size_t size) {
  std::vector<TypedByte> typed = typed_bytes(data, size);
  std::vector<int> keys = decode_keys(typed, kDefaultEscapeDelayMs);
  if (keys.size() > typed.size()) fuzz_fault("more keys than bytes");
  for (int code : keys)
    if (code != kRefusedKey && !bios_code(code)) fuzz_fault("not a BIOS code");

  std::vector<std::uint8_t> bytes;
  for (const TypedByte& t : typed) bytes.push_back(t.byte);
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) rest = rest.subspan(checked_front_key(rest).length);
  return 0;
}

}  // namespace cb
