// The order of a rebuild's numeric keys, by radix: each key is turned once into an unsigned
// number that orders as ndx_number_order does (every NaN equal and above every number, -0
// equal to 0), and the entries are sorted by that number a byte at a time, keeping the order
// of equal keys. A comparison sort of hundreds of thousands of keys was most of a reindex.
#pragma once

#include <cstdint>
#include <vector>

namespace cb {

// The key's place in the order of numeric keys.
std::uint64_t number_key_rank(double key);

struct RankedRecord {
  std::uint64_t rank;
  std::uint32_t record;
};

// Sorts by rank, equal ranks staying in the order given (a rebuild gives them in record order,
// so its entries come out in (key, record) order).
void sort_by_rank(std::vector<RankedRecord>* entries);

}  // namespace cb
