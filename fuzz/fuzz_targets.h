// The fuzz targets' one-input functions. Each takes any bytes, runs them through the part it
// tests and returns 0; a fault shows as a crash, a sanitizer report or an abort from one of the
// target's own checks. The same functions run under libFuzzer and in the replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cb {

int fuzz_table(const std::uint8_t* data, std::size_t size);
int fuzz_index(const std::uint8_t* data, std::size_t size);
int fuzz_expr(const std::uint8_t* data, std::size_t size);
int fuzz_expr_table(const std::uint8_t* data, std::size_t size);
int fuzz_date_format(const std::uint8_t* data, std::size_t size);
int fuzz_date_from_text(const std::uint8_t* data, std::size_t size);
int fuzz_double_to_text(const std::uint8_t* data, std::size_t size);
int fuzz_keys(const std::uint8_t* data, std::size_t size);
int fuzz_csv(const std::uint8_t* data, std::size_t size);
int fuzz_pgn(const std::uint8_t* data, std::size_t size);
int fuzz_json(const std::uint8_t* data, std::size_t size);

}  // namespace cb
