/*
 * Holds the process-wide state of the fuzz targets in function-local statics, made at first use:
 * the list of reported error numbers and the scratch folder. fuzz_start_store empties the list
 * before it starts the store, and the installed reporter adds to it until
 * fuzz_check_reported_errors compares it with what the target allows. fuzz_make_table starts the
 * store itself, so a target makes its fixed table before its own fuzz_start_store. Failed set-up
 * and failed checks both end in fuzz_fault.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/store.h"

namespace cb {
namespace {

std::vector<int>& reported() {
  static std::vector<int> numbers;
  return numbers;
}

// Under $CLUBBOOK_FUZZ_SCRATCH when set: libFuzzer ends its workers without running the
// static destructors, so fuzz/run.sh names a folder of its own to remove after the run.
std::filesystem::path scratch_base() {
  const char* chosen = std::getenv("CLUBBOOK_FUZZ_SCRATCH");
  if (chosen != nullptr && *chosen != 0) return chosen;
  std::error_code ignored;
  // The error_code form returns false instead of throwing when the folder cannot be examined, so
  // the search falls through to the system's temporary folder.
  if (std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

std::string make_scratch_folder() {
  std::filesystem::path base = scratch_base();
  std::string pattern = (base / "cb_fuzz_XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) fuzz_fault("no scratch folder");
  return pattern;
}

// Removed with the process's other static objects at exit.
struct ScratchFolder {
  std::string path = make_scratch_folder();
  // Errors are dropped because an exception must not leave a destructor. An abort skips this, so
  // the folder stays behind after a fuzz_fault.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& fuzz_scratch_folder() {
  static const ScratchFolder folder;
  return folder.path;
}

std::string fuzz_scratch_file(const std::string& name) {
  return fuzz_scratch_folder() + "/" + name;
}

void fuzz_write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // Targets reuse the same file names, so trunc is needed to drop the tail of a longer earlier
  // input.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) fuzz_fault("cannot write a scratch file");
}

std::vector<std::uint8_t> fuzz_read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators keep whitespace bytes; a file that cannot be opened gives an empty
  // vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void fuzz_record_errors() {
  static bool installed = [] {
    set_error_reporter([](int number, const std::vector<std::string>&) {
      reported().push_back(number);
      return 27;  // Escape, as a user acknowledging the window
    });
    return true;
  }();
  (void)installed;
  reported().clear();
}

void fuzz_start_store() {
  fuzz_record_errors();
  if (store_init({.memory_reserve_bytes = 0}) != 0) fuzz_fault("store_init failed");
}

const std::vector<int>& fuzz_reported_errors() {
  return reported();
}

void fuzz_make_table(const std::string& path, const std::vector<NewField>& fields, int records,
                     const std::function<std::string(int, const NewField&)>& value) {
  fuzz_start_store();
  if (create_table(path, fields, 1991, 5, 23) != 0 || table_open(path) < 0) {
    fuzz_fault("cannot make a fixed table");
  }
  for (int record = 1; record <= records; ++record) {
    go_record(0);
    for (const NewField& field : fields) {
      // The cut comes first because the next line subtracts unsigned sizes: longer text would wrap
      // around. "37" in an N field of width 10 gets eight blanks before it.
      std::string text = value(record, field).substr(0, static_cast<std::size_t>(field.width));
      std::string blanks(static_cast<std::size_t>(field.width) - text.size(), ' ');
      std::string padded = field.type == 'N' ? blanks + text : text + blanks;
      // Copies exactly the field's width and no terminating zero, so the neighbouring field is
      // untouched.
      padded.copy(field_raw(field_ref(field.name)), padded.size());
    }
    if (append_record() != 0) fuzz_fault("cannot fill a fixed table");
  }
  if (close_all() != 0) fuzz_fault("cannot close a fixed table");
}

void fuzz_check_reported_errors(const std::vector<int>& allowed, bool allow_expression_errors) {
  for (int number : reported()) {
    bool expression_error = number >= 500 && number < 600;
    // With the flag set 520 passes even when unlisted; without it, 520 must be in allowed.
    if (std::find(allowed.begin(), allowed.end(), number) == allowed.end() &&
        !(allow_expression_errors && expression_error)) {
      std::fprintf(stderr, "error %d\n", number);
      fuzz_fault("an error was reported that this input cannot cause");
    }
  }
}

void fuzz_fault(const char* what) {
  std::fprintf(stderr, "fuzz target: %s\n", what);
  std::abort();
}

std::vector<FieldDescriptor> fuzz_field_descriptors(const std::vector<NewField>& fields) {
  std::vector<FieldDescriptor> descriptors;
  for (const NewField& f : fields) {
    FieldDescriptor d;
    f.name.copy(d.name, sizeof d.name - 1);
    d.type = f.type;
    d.width = f.width;
    d.decimals = f.decimals;
    descriptors.push_back(d);
  }
  return descriptors;
}

std::size_t fuzz_record_length(const std::vector<FieldDescriptor>& fields) {
  // Widths of 10 and 78 give 89; no fields give 1.
  std::size_t length = 1;
  for (const FieldDescriptor& f : fields) length += static_cast<std::size_t>(f.width);
  return length;
}

}  // namespace cb
