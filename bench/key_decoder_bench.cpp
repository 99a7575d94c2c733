// The key decoder over long bursts of terminal input: typed text (ASCII with UTF-8 letters),
// extended keys (every kind of sequence, with modifiers), and sequences no key has (mouse and
// focus reports). Prints bytes and keys per second for each.
//
//   key_decoder_bench [mebibytes]   (default 4)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clubbook/platform/key_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<cb::TypedByte> repeated(const std::string& unit, std::size_t bytes) {
  std::vector<cb::TypedByte> typed;
  typed.reserve(bytes + unit.size());
  while (typed.size() < bytes)
    for (char c : unit) typed.push_back({static_cast<std::uint8_t>(c), 0});
  return typed;
}

void measure(const char* what, const std::string& unit, std::size_t bytes) {
  std::vector<cb::TypedByte> typed = repeated(unit, bytes);
  Clock::time_point start = Clock::now();
  std::vector<int> keys = cb::decode_keys(typed, cb::kDefaultEscapeDelayMs);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-22s %9zu bytes %9zu keys %8.3f s %8.1f MiB/s %8.2f Mkeys/s\n", what,
              typed.size(), keys.size(), seconds, typed.size() / seconds / (1 << 20),
              keys.size() / seconds / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
  std::size_t bytes = mebibytes << 20;
  measure("typed text", "Ann Whitlow Caf\xc3\xa9 Fenwick 1990\r", bytes);
  measure("extended keys",
          "\033[A\033OB\033[1;5H\033[5~\033[15;2~\033OP\033[[A\033[7^\033[Z\033x", bytes);
  measure("unknown sequences", "\033[I\033[O\033[M !!\033[<0;10;5M\033[200~", bytes);
  return 0;
}
