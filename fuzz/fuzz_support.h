// What the fuzz targets share: a scratch folder of their own, a store started afresh for each
// input with a reporter that records errors instead of showing them, and the check that ends
// the run when a target finds its own invariant broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"

namespace cb {

// A folder for this process's files (under /dev/shm when there is one), removed at exit.
const std::string& fuzz_scratch_folder();
std::string fuzz_scratch_file(const std::string& name);

void fuzz_write_file(const std::string& path, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> fuzz_read_file(const std::string& path);

// Installs the reporter that records error numbers instead of showing them (once), and forgets
// the numbers recorded so far.
void fuzz_record_errors();
// Records errors and starts the store from a fresh state, as the
// program's start-up does.
void fuzz_start_store();
// The error numbers reported since the last fuzz_start_store.
const std::vector<int>& fuzz_reported_errors();

// Makes a table of the fields with records 1 to records through the store, each field set to
// value(record, field) (right-aligned in N fields, cut to the width), and closes it again.
void fuzz_make_table(const std::string& path, const std::vector<NewField>& fields, int records,
                     const std::function<std::string(int, const NewField&)>& value);

// Ends the run (fuzz_fault) when an error was reported whose number is neither in allowed nor
// in 500-599 (the evaluator's, when allow_expression_errors).
void fuzz_check_reported_errors(const std::vector<int>& allowed, bool allow_expression_errors);

// A broken invariant: prints what was found and aborts, which libFuzzer takes as a crash.
[[noreturn]] void fuzz_fault(const char* what);

// The descriptors the store gives for fields made with these definitions.
std::vector<FieldDescriptor> fuzz_field_descriptors(const std::vector<NewField>& fields);
// The record length of a table of those fields: the deletion mark and the widths.
std::size_t fuzz_record_length(const std::vector<FieldDescriptor>& fields);

}  // namespace cb
