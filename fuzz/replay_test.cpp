// Replays every seed and every input that once made a fuzz target fail (seeds/<target>/ and
// regressions/<target>/) through its target: one test per file, failing on a crash, a sanitizer
// report or a target's own check.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

using TargetFunction = int (*)(const std::uint8_t*, std::size_t);

// Each key is also the folder name under seeds and regressions and a part of the test names. A new
// target needs its entry here and a seeds folder with something in it, or EveryTargetHasSeeds
// fails.
const std::map<std::string, TargetFunction>& targets() {
  static const std::map<std::string, TargetFunction> all = {{"table", fuzz_table},
                                                            {"index", fuzz_index},
                                                            {"expr", fuzz_expr},
                                                            {"expr_table", fuzz_expr_table},
                                                            {"date_format", fuzz_date_format},
                                                            {"date_from_text", fuzz_date_from_text},
                                                            {"double_to_text", fuzz_double_to_text},
                                                            {"keys", fuzz_keys},
                                                            {"csv", fuzz_csv},
                                                            {"pgn", fuzz_pgn},
                                                            {"json", fuzz_json}};
  return all;
}

struct KeptInput {
  std::string target;
  std::filesystem::path file;
};

// Called while gtest registers the tests, before any of them runs, so the set of files is fixed by
// then.
std::vector<KeptInput> kept_inputs() {
  std::vector<KeptInput> inputs;
  for (const char* kind : {"seeds", "regressions"}) {
    for (const auto& [target, function] : targets()) {
      std::filesystem::path folder = std::filesystem::path(FUZZ_DIR) / kind / target;
      // A target without a folder of this kind is passed over; directory_iterator would throw on a
      // missing one.
      if (!std::filesystem::is_directory(folder)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) inputs.push_back({target, entry.path()});
      }
    }
  }
  return inputs;
}

// The kind is the folder two levels above the file: seeds/table/a-1.dbf becomes
// seeds_table_a_1_dbf. Names must stay unique after the replacement, since gtest refuses
// duplicates: a-1 and a.1 in one folder would clash.
std::string test_name(const KeptInput& input) {
  std::string name = input.file.parent_path().parent_path().filename().string() + "_" +
                     input.target + "_" + input.file.filename().string();
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzReplay : public ::testing::TestWithParam<KeptInput> {};

TEST_P(FuzzReplay, RunsThroughItsTarget) {
  std::vector<std::uint8_t> bytes = fuzz_read_file(GetParam().file.string());
  // Only the return value is compared here. A target's own check aborts the whole process, so the
  // files after a failing one are not replayed in that run.
  EXPECT_EQ(targets().at(GetParam().target)(bytes.data(), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzReplay, ::testing::ValuesIn(kept_inputs()),
                         [](const auto& info) { return test_name(info.param); });

// The folders the replay reads are there: a moved folder would leave the replay empty.
TEST(FuzzReplayFolders, EveryTargetHasSeeds) {
  for (const auto& [target, function] : targets()) {
    std::filesystem::path folder = std::filesystem::path(FUZZ_DIR) / "seeds" / target;
    // is_directory is tested first because is_empty throws on a missing folder. Regressions
    // folders are not required.
    EXPECT_TRUE(std::filesystem::is_directory(folder) && !std::filesystem::is_empty(folder))
        << folder;
  }
}

}  // namespace
}  // namespace cb
