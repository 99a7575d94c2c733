// Fuzz target: any text compiled against a small real table opened through the store (the
// club's games table with fields of every type, and the options table beside it), and run
// through each of the evaluator's entry points on a record and on the blank end-of-file record.
#include <unistd.h>

#include <string>
#include <string_view>

#include "clubbook/expr/expr.h"
#include "clubbook/store/store.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

constexpr int kRecords = 5;

std::string games_value(int record, const NewField& field) {
  static const char* const kNames[] = {"Ann Whitlow", "B.Castell", "", "D'Farrant", "E \"G\""};
  std::string name = field.name;
  if (name == "DATE") return "199" + std::to_string(record) + "0523";
  if (name == "WON") return record % 2 ? "T" : "f";
  if (name == "RESULT") return record == 3 ? "" : std::to_string(record % 3) + ".5";
  if (field.type == 'N') return std::to_string(record * 41 - 100);
  return kNames[record - 1];
}

// The tables are opened by their bare names from the folder that holds them, as the program
// opens them, so that an alias such as CHESS1->YOURN finds its table.
void make_tables() {
  static bool made = [] {
    if (chdir(fuzz_scratch_folder().c_str()) != 0) fuzz_fault("cannot enter the scratch folder");
    fuzz_make_table("CHESS2.DBF",
                    {{"PLAYER", 'N', 3, 0},
                     {"NAME", 'C', 15, 0},
                     {"GAME_NO", 'N', 3, 0},
                     {"DATE", 'D', 8, 0},
                     {"EVENT", 'C', 12, 0},
                     {"GRADE", 'N', 4, 0},
                     {"RESULT", 'N', 3, 1},
                     {"SCORE", 'N', 12, 4},
                     {"WON", 'L', 1, 0},
                     {"NOTES", 'C', 254, 0}},
                    kRecords, games_value);
    fuzz_make_table("CHESS1.DBF",
                    {{"OPTION", 'N', 1, 0}, {"YOURN", 'C', 20, 0}, {"FROM_NO", 'N', 3, 0}}, 1,
                    [](int, const NewField& field) { return field.type == 'N' ? "7" : "Club"; });
    return true;
  }();
  (void)made;
}

void run_everywhere(std::string_view text) {
  ExprCode code;
  if (expr_compile(text, &code) < 0) return;
  for (const char* result : {e4vary(code), expr_value(code), expr_sort_key(code)}) {
    if (result == nullptr) continue;
    int length = expr_result_length();
    if (length < 0) fuzz_fault("a result of negative length");
    unsigned sum = 0;  // every byte of the result is there to read
    for (int i = 0; i < length; ++i) sum += static_cast<unsigned char>(result[i]);
    (void)sum;
  }
  (void)expr_result_type();
}

}  // namespace

int fuzz_expr_table(const std::uint8_t* data, std::size_t size) {
  make_tables();
  fuzz_start_store();
  if (table_open("CHESS1") < 0 || table_open("CHESS2") < 0) {
    fuzz_fault("the fixed tables do not open");
  }
  std::string_view text(reinterpret_cast<const char*>(data), size);
  go_record(static_cast<long>(size % kRecords) + 1);
  run_everywhere(text);
  (void)expr_evaluate_text(text);
  go_record(0);
  run_everywhere(text);
  close_all();
  return 0;
}

}  // namespace cb
