// The two ways an append of many records brings the indexes up to date, timed on a copy of a
// club for counts of new records: every index rebuilt once, or one entry per record with each
// changed block written once. Where they cross sets the choice (chosen_index_update).
// Changes the folder: run it on a copy; it copies the club's files to FOLDER/run for each try.
//
//   append_paths_bench FOLDER COUNT...
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/append_batch.h"
#include "clubbook/store/store.h"

namespace {

// Seconds to append count copies of the club's first records, the indexes taking them one way.
double append_seconds(const std::string& folder, long count, cb::IndexUpdate update) {
  namespace fs = std::filesystem;
  const fs::path run = fs::path(folder) / "run";
  fs::remove_all(run);
  fs::create_directory(run);
  for (const char* name :
       {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX", "CH2.NDX", "CH3.NDX", "CH4.NDX"}) {
    fs::copy_file(fs::path(folder) / name, run / name);
  }
  if (chdir(run.c_str()) != 0) std::exit(1);
  cb::club_open();
  cb::table_select(cb::chess_tables().chess2);
  std::vector<std::string> images;
  for (long i = 0; i < count; ++i) {
    cb::go_record(1 + i % 1000);
    images.emplace_back(cb::field_raw(cb::field_ref_by_number(1)) - 1,
                        cb::field_raw(cb::field_ref_by_number(cb::field_count())) -
                            cb::field_raw(cb::field_ref_by_number(1)) + 1 +
                            cb::field_width(cb::field_ref_by_number(cb::field_count())));
  }
  auto start = std::chrono::steady_clock::now();
  cb::TableAppend append(cb::AppendSettings{update, {}});
  for (const std::string& image : images) append.add(image);
  if (append.finish().end != cb::AppendEnd::kAdded) std::exit(1);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cb::close_all();
  if (chdir("../..") != 0 && chdir("/") != 0) std::exit(1);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: append_paths_bench FOLDER COUNT...\n");
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]);
  std::printf("| new records | rebuilt | entries | chosen |\n|---|---|---|---|\n");
  for (int i = 2; i < argc; ++i) {
    long count = std::atol(argv[i]);
    chdir(folder.c_str());
    double rebuilt = append_seconds(folder, count, cb::IndexUpdate::kRebuild);
    chdir(folder.c_str());
    double entries = append_seconds(folder, count, cb::IndexUpdate::kEntries);
    chdir(folder.c_str());
    cb::club_open();
    cb::table_select(cb::chess_tables().chess2);
    long total = cb::record_count() + count;
    cb::close_all();
    std::printf(
        "| %ld | %.3f s | %.3f s | %s |\n", count, rebuilt, entries,
        cb::chosen_index_update(count, total) == cb::IndexUpdate::kRebuild ? "rebuilt" : "entries");
  }
  std::filesystem::remove_all(std::filesystem::path(folder) / "run");
  return 0;
}
