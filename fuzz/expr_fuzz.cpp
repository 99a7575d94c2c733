// Fuzz target: any text is compiled against a small in-memory table, and what compiles is run
// in every result form. Errors are recorded, never shown.
#include <string_view>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/memory_tables.h"
#include "clubbook/store/store.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

testing::MemoryTables& fuzz_tables() {
  static testing::MemoryTables tables = [] {
    testing::MemoryTables t;
    int games = t.add_table("CHESS2", {{"PLAYER", 'N', 4},
                                       {"DATE", 'D', 8},
                                       {"NAME", 'C', 10},
                                       {"WON", 'L', 1},
                                       {"SCORE", 'N', 6, 2}});
    t.set(games, "PLAYER", " -12");
    t.set(games, "DATE", "19910523");
    t.set(games, "NAME", "Smith");
    t.set(games, "WON", "T");
    return t;
  }();
  return tables;
}

}  // namespace

int fuzz_expr(const std::uint8_t* data, std::size_t size) {
  store_reset();  // the evaluator reads the memory table alone
  fuzz_record_errors();
  expr_init(1000);
  expr_set_tables(&fuzz_tables());
  ExprCode code;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (expr_compile(text, &code) >= 0) {
    e4vary(code);
    expr_value(code);
    expr_sort_key(code);
  }
  expr_set_tables(nullptr);
  return 0;
}

}  // namespace cb
