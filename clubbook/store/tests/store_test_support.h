// What the store's tests share: a scratch directory, copies of the fixture files, and the
// club's three tables made by our own creator (the recorder of errors is test_session.h's).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/testing/test_session.h"

namespace cb::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Copies fixtures/<relative> into the directory (keeping the file name) and makes it writable.
std::string copy_fixture(const std::string& relative, const ScratchDir& dir,
                         const std::string& as = "");
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Runs a shell command; its standard output.
std::string command_output(const std::string& command);

// The club's tables: CHESS1 with CH1 (OPTION), CHESS2 with CH2 (PLAYER) and CH3 (GAME_NO),
// CHESS3 with CH4 (GAME_NO), all empty.
void create_chess_tables(const ScratchDir& dir);

// Sets the named fields of the record buffer of the selected table from texts, right-aligned
// for N fields and left-aligned otherwise, and blanks the rest first.
void fill_record(const std::vector<std::pair<std::string, std::string>>& values);

// store_init as the program's start-up calls it.
void start_store();

}  // namespace cb::test
