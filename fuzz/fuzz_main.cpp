// libFuzzer's entry point for one target, named at build time by FUZZ_TARGET_FUNCTION.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FUZZ_TARGET_FUNCTION(data, size);
}
