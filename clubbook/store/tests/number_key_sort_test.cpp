// The radix order of a rebuild's numeric keys against the order the tree and its check use:
// a stable sort by ndx_number_order of the same keys given in record order.
#include "clubbook/store/number_key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clubbook/store/ndx_tree.h"

namespace cb::test {
namespace {

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The record numbers (from 1) of the keys in the order of each sort.
std::vector<std::uint32_t> by_radix(const std::vector<double>& keys) {
  std::vector<RankedRecord> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    entries.push_back({number_key_rank(keys[i]), static_cast<std::uint32_t>(i + 1)});
  }
  sort_by_rank(&entries);
  std::vector<std::uint32_t> records;
  for (const RankedRecord& e : entries) records.push_back(e.record);
  return records;
}

std::vector<std::uint32_t> by_comparison(const std::vector<double>& keys) {
  std::vector<std::uint32_t> records(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) records[i] = static_cast<std::uint32_t>(i + 1);
  std::stable_sort(records.begin(), records.end(), [&](std::uint32_t a, std::uint32_t b) {
    return ndx_number_order(keys[a - 1], keys[b - 1]) < 0;
  });
  return records;
}

void expect_same_order(const std::vector<double>& keys, const std::string& what) {
  ASSERT_EQ(by_radix(keys), by_comparison(keys)) << what;
  // Equal ranks exactly where the keys are equal in that order (a unique index keeps one).
  for (double a : keys) {
    for (double b : keys) {
      ASSERT_EQ(number_key_rank(a) == number_key_rank(b), ndx_number_order(a, b) == 0)
          << what << ": " << a << " and " << b;
    }
  }
}

TEST(NumberKeySort, OrdersAsTheTreeDoesOnOddKeys) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double big = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    std::vector<double> keys;
  };
  const Case cases[] = {
      {"none", {}},
      {"one", {7}},
      {"negative and positive zero are one key", {0.0, -0.0, 0.0, -0.0, 1, -1}},
      {"every NaN is one key above every number",
       {nan, inf, -nan, 5, from_bits(0x7FF0000000000001), -inf, from_bits(0xFFF8000000000123)}},
      {"infinities, the largest and the smallest numbers",
       {big, -big, inf, -inf, tiny, -tiny, 0.0, -0.0, std::numeric_limits<double>::min()}},
      {"many equal keys keep their record order", {3, 1, 3, 3, 1, 2, 3, 1, 2, 2}},
      {"keys that differ only in their lowest byte",
       {from_bits(0x4000000000000002), from_bits(0x4000000000000001), from_bits(0x4000000000000000),
        from_bits(0xC000000000000001), from_bits(0xC000000000000002)}},
      {"grades and results as a club has them", {142, 158, 120, 1, 0.5, 0, -50, 50, 1991.5}},
  };
  for (const Case& c : cases) expect_same_order(c.keys, c.name);
}

TEST(NumberKeySort, OrdersAsTheTreeDoesOnRandomKeys) {
  std::mt19937_64 random(16);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> keys(random() % 300);
    for (double& key : keys) {
      switch (random() % 4) {
        case 0:  // any bits: NaNs, infinities, denormals
          key = from_bits(random());
          break;
        case 1:  // few distinct small numbers: long runs of equal keys
          key = static_cast<double>(static_cast<int>(random() % 7) - 3);
          break;
        case 2:
          key = static_cast<double>(random() % 2000000) / 8 - 100000;
          break;
        default:
          key = random() % 2 == 0 ? 0.0 : -0.0;
      }
    }
    expect_same_order(keys, "round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace cb::test
