// What the program's tests share: a scratch directory holding the club's files (the tests run
// in it), a headless screen that keeps the screen of every flush, and a recorder of reported
// errors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"
#include "clubbook/testing/test_session.h"

namespace cb::test {

// A fresh directory that is the current directory while it lives.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// A screen row (UTF-8) with its trailing blanks cut off, of the screen now or of a kept one.
std::string screen_row(int row);
std::string screen_row(const VideoMemory& screen, int row);
// Columns [col, col + count) of a screen row (UTF-8).
std::string screen_cells(int row, int col, int count);
std::string screen_cells(const VideoMemory& screen, int row, int col, int count);
// Whether any row of the screen holds the text.
bool screen_shows(const VideoMemory& screen, const std::string& text);
// The 25 rows of a kept screen, as screen_row gives them.
std::vector<std::string> screen_rows(const VideoMemory& screen);
// The rows of the error window for number, with its message and texts, as the screen shows it.
std::vector<std::string> error_window_rows(int number, const std::string& message,
                                           const std::vector<std::string>& texts);
// The rows of each kept screen that shows an error window, in order; the same window flushed
// again in a row counts once.
std::vector<std::vector<std::string>> error_window_screens(const std::vector<VideoMemory>& screens);

// The program's three tables, each with the index files kept on it.
struct ChessTableFiles {
  const char* name;
  std::vector<const char*> indexes;
};
extern const std::vector<ChessTableFiles> kChessTableFiles;

// Appends a record to the selected table: the named fields from texts (numbers right-aligned),
// the rest blank.
void append_values(const std::vector<std::pair<std::string, std::string>>& values);
// Puts the named fields into the selected table's record buffer, as append_values does.
void put_values(const std::vector<std::pair<std::string, std::string>>& values);

// Appends to the selected table (CHESS1) the options record: range 1 to 999, movement 50,
// page 54, no pause, the screen.
void append_options_record(const std::string& user_name);

// The program's files, empty, in the current directory, then a few records: the options
// record, three club games and two personal games. The files are closed after and the store
// is as at the start.
void make_small_club();

// A fresh session in a scratch directory holding the small club, on a headless screen that
// keeps the screen of every flush; the test owns the keys.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  HeadlessBackend& backend() { return session_.backend(); }
  void keys(std::initializer_list<int> codes) { backend().push_keys(codes); }
  // Runs the main menu with its own actions, after the keys given, until every key is used;
  // whether the program ended (with code 0).
  bool run_main_menu(std::initializer_list<int> codes = {});

  ScratchDirectory dir_;
  TestSession session_;
};

}  // namespace cb::test
