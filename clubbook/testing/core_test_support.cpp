/*
 * Gives a test its own directory, fills it with a small club's tables, and turns screens into text
 * to compare. CoreTest's directory and session are made before SetUp writes the club, so the files
 * land in the scratch directory. Records go through append_values, which moves to record 0, has
 * put_values lay the texts into the fields and then appends. Both work on the selected table, so
 * the caller selects one first.
 */
#include "clubbook/testing/core_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "clubbook/app/main_menu.h"
#include "clubbook/club/chess_files.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb::test {

namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  // mkdtemp writes the characters that replace the X's into this string itself, so it has to be
  // writable.
  std::string pattern = (std::filesystem::temp_directory_path() / "cb_core_XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made == nullptr ? std::string() : std::string(made);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // Both calls take an error code because an exception must not leave a destructor. The old
  // directory is restored first, so the one removed is no longer the current one.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string screen_row(const VideoMemory& screen, int row) {
  return trimmed(screen.row_text(row));
}

std::string screen_row(int row) {
  return screen_row(video(), row);
}

// The cut is made on the CP437 bytes, one to a column, before converting: a line-drawing character
// takes several UTF-8 bytes, so cutting the converted text would miscount columns.
std::string screen_cells(const VideoMemory& screen, int row, int col, int count) {
  return cp437_to_utf8(screen.row_bytes(row).substr(col, count));
}

std::string screen_cells(int row, int col, int count) {
  return screen_cells(video(), row, col, count);
}

bool screen_shows(const VideoMemory& screen, const std::string& text) {
  for (int r = 0; r < kScreenRows; ++r) {
    if (screen.row_text(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> screen_rows(const VideoMemory& screen) {
  std::vector<std::string> rows;
  for (int r = 0; r < kScreenRows; ++r) rows.push_back(screen_row(screen, r));
  return rows;
}

// The number is right-aligned in seven places (12 comes after five blanks), so it may have at most
// seven characters. With two texts the key prompt is the eighth row, and blank rows follow up to
// kScreenRows.
std::vector<std::string> error_window_rows(int number, const std::string& message,
                                           const std::vector<std::string>& texts) {
  std::string digits = std::to_string(number);
  std::vector<std::string> rows = {
      "", "          Error Number:" + std::string(7 - digits.size(), ' ') + digits, "",
      "          " + message};
  for (const std::string& text : texts) rows.push_back("          " + text);
  rows.push_back("");
  rows.push_back("          Press a key ...");
  while (rows.size() < kScreenRows) rows.push_back("");
  return rows;
}

std::vector<std::vector<std::string>> error_window_screens(
    const std::vector<VideoMemory>& screens) {
  std::vector<std::vector<std::string>> shown;
  for (const VideoMemory& screen : screens) {
    if (!screen_shows(screen, "Error Number:")) continue;
    std::vector<std::string> rows = screen_rows(screen);
    // The comparison is with the last entry kept, so a window that returns after a different error
    // window is listed again; screens without an error window in between make no difference.
    if (shown.empty() || shown.back() != rows) shown.push_back(rows);
  }
  return shown;
}

const std::vector<ChessTableFiles> kChessTableFiles = {
    {"CHESS1", {"CH1"}}, {"CHESS2", {"CH2", "CH3"}}, {"CHESS3", {"CH4"}}};

void put_values(const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, text] : values) {
    FieldRef field = field_ref(name);
    ASSERT_TRUE(field.valid()) << name;
    int width = field_width(field);
    ASSERT_LE(static_cast<int>(text.size()), width) << name;
    std::string cell(width, ' ');
    // The width check above keeps this offset from going below zero: "50" in a field four wide
    // starts at 2.
    if (field_type(field) == 'N') {
      cell.replace(width - text.size(), text.size(), text);
    } else {
      cell.replace(0, text.size(), text);
    }
    std::memcpy(field_raw(field), cell.data(), width);
  }
}

void append_values(const std::vector<std::pair<std::string, std::string>>& values) {
  // Starting from record 0 leaves the fields that are not named blank, instead of holding the
  // values of another record.
  go_record(0);
  put_values(values);
  ASSERT_GE(append_record(), 0);
}

void append_options_record(const std::string& user_name) {
  append_values({{"OPTION", "1"},
                 {"YOURN", user_name},
                 {"FROM_NO", "1"},
                 {"TO_NO", "999"},
                 {"MOVEMENT", "50"},
                 {"PAGE", "54"},
                 {"PAUSE", "0"},
                 {"REPTYPE", "0"}});
}

void make_small_club() {
  ASSERT_EQ(create_chess_files(".", {1991, 5, 23}), 0);
  club_store_start();
  table_open("CHESS1");
  index_open("CH1");
  append_options_record("A. Reader");
  table_open("CHESS2");
  index_open("CH2");
  index_open("CH3");
  append_values({{"PLAYER", "2"},
                 {"NAME", "B. Knight"},
                 {"GAME_NO", "1"},
                 {"DATE", "19910301"},
                 {"EVENT", "Riverside"},
                 {"GRADE", "120"},
                 {"RESULT", "1.0"}});
  append_values({{"PLAYER", "1"},
                 {"NAME", "C. Rook"},
                 {"GAME_NO", "2"},
                 {"DATE", "19910308"},
                 {"EVENT", "Hillcrest"},
                 {"GRADE", "140"},
                 {"RESULT", "0.5"}});
  append_values({{"PLAYER", "2"},
                 {"NAME", "B. Knight"},
                 {"GAME_NO", "3"},
                 {"DATE", "19910315"},
                 {"EVENT", "Hillcrest"},
                 {"GRADE", "150"},
                 {"RESULT", "0.0"}});
  table_open("CHESS3");
  index_open("CH4");
  // Game 2 goes in before game 1, so record order and game number order differ here.
  append_values({{"GAME_NO", "2"},
                 {"DATE", "19910402"},
                 {"EVENT", "County"},
                 {"GRADE", "160"},
                 {"RESULT", "1.0"}});
  append_values({{"GAME_NO", "1"},
                 {"DATE", "19910401"},
                 {"EVENT", "County"},
                 {"GRADE", "155"},
                 {"RESULT", "0.0"}});
  close_all();
  store_reset();
}

void CoreTest::SetUp() {
  make_small_club();
  backend().keep_flushed_screens = true;
}

// The program's end arrives as a ProgramExit exception, which stops the loop even with keys left
// over; false means that the keys ran out first.
bool CoreTest::run_main_menu(std::initializer_list<int> codes) {
  keys(codes);
  try {
    while (backend().keys_left() > 0) main_menu_run_once(main_menu_actions());
  } catch (const ProgramExit& exit) {
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_EQ(exit.code, 0);
    return true;
  }
  return false;
}

}  // namespace cb::test
