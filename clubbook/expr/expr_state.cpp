/*
 * Keeps one state for the whole process together with the heap block its area pointer refers to.
 * The first expr_state call creates the block, expr_init replaces it, and expr_reset drops it, the
 * tables and the last result, so the next call starts from a default block.
 */
#include "clubbook/expr/expr_state.h"

#include <memory>
#include <utility>

#include "clubbook/expr/expr.h"

namespace cb {

namespace {

constexpr int kMinWorkAreaSize = 256;
constexpr int kMaxWorkAreaSize = 32767;  // lengths in the code are 16-bit words

struct StateWithArea {
  ExprState state;
  std::unique_ptr<unsigned char[]> storage;
};

StateWithArea& state_with_area() {
  static StateWithArea s;
  return s;
}

void set_area(int bytes) {
  StateWithArea& s = state_with_area();
  s.storage = std::make_unique<unsigned char[]>(static_cast<std::size_t>(bytes));
  s.state.area = s.storage.get();
  s.state.area_size = bytes;
}

}  // namespace

ExprState& expr_state() {
  StateWithArea& s = state_with_area();
  if (s.state.area == nullptr) set_area(kDefaultWorkAreaSize);
  return s.state;
}

int expr_init(int work_area_bytes) {
  if (work_area_bytes < kMinWorkAreaSize || work_area_bytes > kMaxWorkAreaSize) return -1;
  // The old block is freed here, so a result pointer from an earlier run dangles afterwards.
  set_area(work_area_bytes);
  return 0;
}

void expr_reset() {
  state_with_area() = StateWithArea{};
}

ExprTables* expr_set_tables(ExprTables* tables) {
  return std::exchange(expr_state().tables, tables);
}

char expr_result_type() {
  return expr_state().last_type;
}

int expr_result_length() {
  return expr_state().last_length;
}

}  // namespace cb
