// Fuzz target: any text is compiled against a small table, and what compiles is run in every
// result form. Errors are recorded, never shown.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/tests/memory_tables.h"
#include "clubbook/platform/error_report.h"

namespace {

// Built once and kept for the whole process, because the evaluator holds a pointer to it. The
// negative PLAYER value takes sort keys through the complement step.
cb::testing::MemoryTables& fuzz_tables() {
  static cb::testing::MemoryTables tables = [] {
    cb::testing::MemoryTables t;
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

// The static initializer installs the reporter, evaluator and tables before the first compile and
// is skipped on later inputs. The input is passed with its size because it has no terminator. Text
// that fails to compile is an ordinary outcome, and each of the three calls runs the code afresh.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    cb::set_error_reporter([](int, const std::vector<std::string>&) { return 0; });
    cb::expr_init(1000);
    cb::expr_set_tables(&fuzz_tables());
    return true;
  }();
  (void)ready;
  cb::ExprCode code;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (cb::expr_compile(text, &code) < 0) return 0;
  cb::e4vary(code);
  cb::expr_value(code);
  cb::expr_sort_key(code);
  return 0;
}
