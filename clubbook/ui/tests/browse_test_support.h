// Browse tests on real table and index files in a scratch directory: a small games table
// (GAME_NO N 3, EVENT C 8, RESULT N 3.1, DATE D) with its GAME_NO index, the two layouts, and
// a reader of the table file's bytes that does not go through the store.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/tests/entry_test_support.h"

namespace cb::test {

struct GameRow {
  std::string game_no;  // right-aligned in 3
  std::string event;    // left-aligned in 8
  std::string result;   // right-aligned in 3
};

// A record as it stands in the file: the deletion mark and the field texts.
struct FileRecord {
  char mark;
  std::string game_no, event, result, date;
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Data window rows on the screen: the bar on row 0, the data window from row 2.
constexpr int kDataTop = 2;
constexpr int kFirstLineRow = kDataTop + 3;  // screen row of record line 0
constexpr int kBrowseLines = 7;              // height 11 - 3 - 1

class BrowseTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "cb_browse_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(create_table(dir_ + "/GAMES.DBF",
                           {{"GAME_NO", 'N', 3, 0},
                            {"EVENT", 'C', 8, 0},
                            {"RESULT", 'N', 3, 1},
                            {"DATE", 'D', 8, 0}},
                           1991, 5, 23),
              0);
    ASSERT_EQ(create_index(dir_ + "/GAMENO.NDX", "GAME_NO", true, 8, false), 0);
    ASSERT_EQ(store_init(), 0);
    windows_init(5, 0, 0);
    set_error_reporter([this](int number, const std::vector<std::string>&) {
      errors_.push_back(number);
      return 27;
    });
    table_ = table_open(dir_ + "/GAMES");
    ASSERT_GE(table_, 0);
    index_ = index_open(dir_ + "/GAMENO");
    ASSERT_GE(index_, 0);
    game_no_ = field_ref("GAME_NO");
    event_ = field_ref("EVENT");
    result_ = field_ref("RESULT");
    date_ = field_ref("DATE");
  }

  void TearDown() override {
    EXPECT_TRUE(errors_.empty()) << "first error " << errors_.front();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void add_games(const std::vector<GameRow>& rows) {
    for (const GameRow& r : rows) {
      go_record(0);
      put(game_no_, std::string(3 - r.game_no.size(), ' ') + r.game_no);
      put(event_, r.event + std::string(8 - r.event.size(), ' '));
      put(result_, std::string(3 - r.result.size(), ' ') + r.result);
      ASSERT_EQ(append_record(), 0);
    }
    flush_table(table_);
    go_top();
  }

  static void put(FieldRef field, const std::string& text) {
    std::copy(text.begin(), text.end(), field_raw(field));
  }

  std::string table_path() const { return dir_ + "/GAMES.DBF"; }

  std::vector<FileRecord> file_records() const {
    std::string bytes = read_bytes(table_path());
    auto u16 = [&](int at) {
      return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(bytes[4 + i]);
    int header = u16(8), length = u16(10);
    std::vector<FileRecord> out;
    for (std::uint32_t n = 0; n < count; ++n) {
      std::string rec = bytes.substr(header + n * length, length);
      out.push_back(
          {rec[0], rec.substr(1, 3), rec.substr(4, 8), rec.substr(12, 3), rec.substr(15, 8)});
    }
    return out;
  }

  // GAME_NO of the records in index order, read back from the files by a fresh store.
  std::vector<std::string> games_in_index_order() {
    store_init();
    table_open(dir_ + "/GAMES");
    index_open(dir_ + "/GAMENO");
    FieldRef game = field_ref("GAME_NO");
    std::vector<std::string> out;
    for (go_top(); !is_eof(); skip(1)) out.push_back(field_text(game));
    return out;
  }

  // The layouts of the browse and the edit screen.
  BrowseLayout browse_layout() {
    return [this] {
      int w = window_define(kDataTop, 0, kDataTop + 10, 79);
      window_keep_image();
      window_attribute(0x07);
      window_activate(w);
      window_write_string(1, 2, "No. Event   Res");
      entry_release_after_read(0);
      entry_add_for_field(0, 2, game_no_);
      entry_add_for_field(0, 6, event_);
      entry_add_for_field(0, 15, result_);
      return w;
    };
  }
  BrowseLayout edit_layout() {
    return [this] {
      int w = window_define(kDataTop, 0, kDataTop + 10, 79);
      window_keep_image();
      window_attribute(0x07);
      window_activate(w);
      window_write_string(1, 2, "Game number");
      window_write_string(2, 2, "Event");
      window_write_string(3, 2, "Result");
      window_write_string(4, 2, "Date");
      entry_release_after_read(0);
      entry_add_for_field(1, 15, game_no_);
      entry_add_for_field(2, 15, event_);
      entry_add_for_field(3, 15, result_);
      entry_add_for_field(4, 15, date_);
      return w;
    };
  }

  // Screen text of a record line of the browse screen (mark and fields), at the n-th key.
  std::string line_at_key(std::size_t n, int line) {
    return cp437_to_utf8(
        backend().screens_at_keys.at(n).row_bytes(kFirstLineRow + line).substr(1, 18));
  }
  bool screen_has(std::size_t n, const std::string& text) {
    for (int r = 0; r < 25; ++r) {
      if (row_at_key(n, r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::size_t waits() { return backend().screens_at_keys.size(); }

  std::string dir_;
  int table_ = -1;
  int index_ = -1;
  FieldRef game_no_, event_, result_, date_;
  std::vector<int> errors_;
};

}  // namespace cb::test
