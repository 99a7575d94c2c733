// The program on damaged files of the example club: start-up shows the error window for each
// damaged file, the main menu comes after the key, a browse over a damaged index reports it
// and comes back, and Reindex makes sound index files of damaged ones.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/app/main_menu.h"
#include "clubbook/app/start_up.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/keys.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

constexpr int kErrorKey = ' ';
constexpr std::size_t kBlock = 512;
constexpr std::size_t kNumericEntry = 16;  // the group length of the club's numeric keys
const char* const kChessFiles[] = {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX",
                                   "CH2.NDX",    "CH3.NDX",    "CH4.NDX"};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Changes a file of the current directory.
void edit(const std::string& name, const std::function<void(std::string&)>& change) {
  std::string bytes = read_bytes(name);
  change(bytes);
  write_bytes(name, bytes);
}

// Where child pointer i of an index's root block lies.
std::size_t root_child(const std::string& index, int i) {
  return get_u32(index, 0) * kBlock + 4 + static_cast<std::size_t>(i) * kNumericEntry;
}

struct Window {
  int number;
  std::string message;
  std::vector<std::string> texts;
};

Window reading(const std::string& index) {
  return {140, "Reading from File", {index}};
}

Window not_an_index(const std::string& index) {
  return {320, "File is not an Index File", {index}};
}

// The file's first bytes, the rest cut off.
void cut(const std::string& name, std::size_t length) {
  write_bytes(name, read_bytes(name).substr(0, length));
}

std::vector<Window> chess2_not_a_table() {
  std::vector<Window> windows = {{200, "File is not a Database:", {"CHESS2.DBF"}}};
  // The club's fields, looked up in CHESS1, which stays selected.
  for (const char* field : {"PLAYER", "NAME", "GAME_NO", "DATE", "EVENT", "WHITE", "BLACK", "GRADE",
                            "RESULT", "MOVES", "NOTES"}) {
    windows.push_back({270, "Unrecognized Field", {field}});
  }
  return windows;
}

struct Damage {
  const char* name;
  std::function<void()> damage;
  std::vector<Window> start_up_windows;
  std::vector<Window> reindex_windows;
  long club_games;               // the records CHESS2 holds afterwards
  bool part_record_cut = false;  // CHESS2's part last record is cut off, the end mark put back
};

const Damage kDamages[] = {
    {"table_without_its_field_list_terminator",
     [] { edit("CHESS2.DBF", [](std::string& b) { b[32 + 11 * 32] = ' '; }); },
     chess2_not_a_table(),
     {{200, "File is not a Database:", {"CHESS2.DBF"}}},
     -1},
    {"table_header_length_beyond_the_file",
     [] { edit("CHESS2.DBF", [](std::string& b) { b[8] = b[9] = '\xff'; }); },
     chess2_not_a_table(),
     {{200, "File is not a Database:", {"CHESS2.DBF"}}},
     -1},
    // The last game is cut short: the indexes still name it, a record the table no longer
    // holds, until the Reindex.
    {"table_cut_inside_its_last_record",
     [] {
       std::string bytes = read_bytes("CHESS2.DBF");
       write_bytes("CHESS2.DBF", bytes.substr(0, bytes.size() - 10));
     },
     {{140, "Reading from File", {"CHESS2.DBF", "76 bytes after record 149 cut"}},
      reading("CH2.NDX"),
      reading("CH3.NDX")},
     {},
     149,
     true},
    {"indexes_looping_and_out_of_order",
     [] {
       edit("CH2.NDX", [](std::string& b) { put_u32(b, root_child(b, 2), get_u32(b, 0)); });
       edit("CH3.NDX", [](std::string& b) {
         std::uint32_t first = get_u32(b, root_child(b, 0));
         put_u32(b, root_child(b, 0), get_u32(b, root_child(b, 1)));
         put_u32(b, root_child(b, 1), first);
       });
     },
     {reading("CH2.NDX"), reading("CH3.NDX")},
     {},
     150},
    {"indexes_pointing_outside_and_cut_inside_the_root",
     [] {
       edit("CH2.NDX", [](std::string& b) { put_u32(b, root_child(b, 1), 999); });
       std::string bytes = read_bytes("CH3.NDX");
       write_bytes("CH3.NDX", bytes.substr(0, get_u32(bytes, 0) * kBlock + 40));
     },
     {reading("CH2.NDX"), reading("CH3.NDX")},
     {},
     150},
    // Index files of another key: another index's file copied over it (also one of another
    // table, whose key the table cannot even evaluate), and one made with a character key.
    // Each is shown as damaged, and Reindex rebuilds it with its own key.
    {"club_player_index_holding_the_personal_games_index",
     [] { write_bytes("CH2.NDX", read_bytes("CH4.NDX")); },
     {reading("CH2.NDX")},
     {},
     150},
    {"club_game_index_holding_the_options_index",
     [] { write_bytes("CH3.NDX", read_bytes("CH1.NDX")); },
     {reading("CH3.NDX")},
     {},
     150},
    {"club_player_index_keyed_by_name",
     [] { ASSERT_EQ(create_index("CH2.NDX", "NAME", false, 15, false), 0); },
     {reading("CH2.NDX")},
     {},
     150},
    // Index files whose bytes hold no index at all: empty, cut inside or at the end of the
    // header, a header with a key length or keys per block no index has, a character key
    // type for a numeric key. Each is shown as its opening finds it and rebuilt by Reindex.
    {"club_game_index_empty", [] { write_bytes("CH3.NDX", ""); }, {reading("CH3.NDX")}, {}, 150},
    {"club_game_index_cut_to_100_bytes",
     [] { cut("CH3.NDX", 100); },
     {reading("CH3.NDX")},
     {},
     150},
    {"club_game_index_cut_to_511_bytes",
     [] { cut("CH3.NDX", 511); },
     {reading("CH3.NDX")},
     {},
     150},
    {"club_game_index_cut_to_its_header",
     [] { cut("CH3.NDX", 512); },
     {not_an_index("CH3.NDX")},
     {},
     150},
    {"club_game_index_cut_to_1024_bytes",
     [] { cut("CH3.NDX", 1024); },
     {not_an_index("CH3.NDX")},
     {},
     150},
    {"club_game_index_key_length_200",
     [] { edit("CH3.NDX", [](std::string& b) { b[12] = '\xc8'; }); },
     {not_an_index("CH3.NDX")},
     {},
     150},
    {"club_game_index_no_keys_per_block",
     [] { edit("CH3.NDX", [](std::string& b) { b[14] = b[15] = 0; }); },
     {not_an_index("CH3.NDX")},
     {},
     150},
    {"club_game_index_character_keys",
     [] { edit("CH3.NDX", [](std::string& b) { b[16] = 0; }); },
     {{360, "Key Length or Type has Changed", {"CH3.NDX"}}},
     {},
     150},
    {"personal_index_empty", [] { write_bytes("CH4.NDX", ""); }, {reading("CH4.NDX")}, {}, 150},
    {"options_index_not_an_index", [] { cut("CH1.NDX", 512); }, {not_an_index("CH1.NDX")}, {}, 150},
    // The same key in other letters and blanks is the same key.
    {"index_keys_in_lower_case_and_blank_padded",
     [] {
       edit("CH2.NDX", [](std::string& b) { b.replace(24, 9, std::string(" player \0", 9)); });
       edit("CH4.NDX", [](std::string& b) { b.replace(24, 9, "Game_No  "); });
     },
     {},
     {},
     150},
};

// The key expression in an index file's header.
std::string stored_key(const std::string& index) {
  std::string bytes = read_bytes(index + ".NDX");
  return bytes.substr(24, bytes.find('\0', 24) - 24);
}

std::string upper_trimmed(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const std::map<std::string, std::string> kIndexKeys = {
    {"CH1", "OPTION"}, {"CH2", "PLAYER"}, {"CH3", "GAME_NO"}, {"CH4", "GAME_NO"}};

class DamagedFilesTest : public CoreTest, public ::testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (!std::filesystem::exists(EXAMPLE_DATA_DIR)) {
      GTEST_SKIP() << "no example data: the dist folder is not in this build";
    }
    for (const char* name : kChessFiles) {
      std::filesystem::copy_file(std::filesystem::path(EXAMPLE_DATA_DIR) / name, name,
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(
          name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
  }

  // The error screens flushed, each once, in order; then forgets the screens.
  std::vector<std::vector<std::string>> take_error_screens() {
    std::vector<std::vector<std::string>> shown = error_window_screens(backend().flushed_screens);
    backend().flushed_screens.clear();
    return shown;
  }

  static std::vector<std::vector<std::string>> expected(const std::vector<Window>& windows) {
    std::vector<std::vector<std::string>> rows;
    for (const Window& window : windows)
      rows.push_back(error_window_rows(window.number, window.message, window.texts));
    return rows;
  }
};

TEST_P(DamagedFilesTest, StartUpShowsTheErrorWindowAndReindexRepairsTheIndexes) {
  const Damage& d = GetParam();
  d.damage();
  std::string chess2_before = read_bytes("CHESS2.DBF");
  if (d.part_record_cut) chess2_before = chess2_before.substr(0, 385 + 149 * 85) + "\x1a";
  for (std::size_t i = 0; i < d.start_up_windows.size(); ++i) keys({kErrorKey});
  start_up();
  EXPECT_EQ(take_error_screens(), expected(d.start_up_windows));

  // The menu comes after the last key; Reindex, then Quit.
  std::vector<int> codes = {'r', key::kEnter};
  codes.insert(codes.end(), d.reindex_windows.size(), kErrorKey);
  for (int code : codes) keys({code});
  EXPECT_FALSE(run_main_menu({}));
  ASSERT_FALSE(backend().flushed_screens.empty());
  EXPECT_TRUE(screen_shows(backend().flushed_screens.front(), "Use cursor keys and press enter"));
  EXPECT_EQ(take_error_screens(), expected(d.reindex_windows));
  EXPECT_TRUE(run_main_menu({'q', key::kEnter}));
  EXPECT_EQ(read_bytes("CHESS2.DBF").substr(32), chess2_before.substr(32)) << "only the date";

  // Every index of a table that opens is sound and holds every record.
  ErrorRecorder errors;
  club_store_start();
  for (const ChessTableFiles& table : kChessTableFiles) {
    SCOPED_TRACE(table.name);
    if (table_open(table.name) < 0) continue;
    if (std::string(table.name) == "CHESS2") {
      EXPECT_EQ(record_count(), d.club_games);
    }
    for (const char* name : table.indexes) {
      int index = index_open(name);
      EXPECT_EQ(store_check_index(index), std::vector<std::string>()) << name;
      EXPECT_EQ(upper_trimmed(stored_key(name)), kIndexKeys.at(name)) << name;
    }
  }
  EXPECT_EQ(errors.errors().size(), d.club_games < 0 ? 1u : 0u);  // the damaged table's 200
}

INSTANTIATE_TEST_SUITE_P(ExampleClub, DamagedFilesTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

// The club games browse walks CH3: over the damaged index it reports the damage once or twice
// (not once for every line of its page) and comes back; after Reindex it shows the games.
TEST_F(DamagedFilesTest, TheGamesBrowseReportsADamagedIndexAndShowsTheGamesAfterReindex) {
  const Damage& looping = kDamages[3];
  looping.damage();
  keys({kErrorKey, kErrorKey});
  start_up();
  ASSERT_EQ(take_error_screens(), expected(looping.start_up_windows));
  {
    ErrorRecorder errors;
    keys({'c', key::kEnter, 'x'});
    EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
    ASSERT_FALSE(errors.errors().empty());
    EXPECT_LE(errors.errors().size(), 2u);
    for (const ReportedError& error : errors.errors()) {
      EXPECT_EQ(error.number, 140);
      EXPECT_EQ(error.texts, std::vector<std::string>{"CH3.NDX"});
    }
  }
  keys({'r', key::kEnter});
  EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
  backend().flushed_screens.clear();
  keys({'c', key::kEnter, 'x'});
  EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
  const VideoMemory* browse = nullptr;
  for (const VideoMemory& screen : backend().flushed_screens) {
    if (screen_shows(screen, "CHESS2.DBF")) {
      browse = &screen;
      break;
    }
  }
  ASSERT_NE(browse, nullptr);
  // The page runs in game number order from a game 1, a different game on each line.
  EXPECT_EQ(screen_cells(*browse, 5, 32, 3), "  1");
  for (int row = 6; row <= 22; ++row) {
    EXPECT_LE(std::stoi(screen_cells(*browse, row - 1, 32, 3)),
              std::stoi(screen_cells(*browse, row, 32, 3)));
    EXPECT_NE(screen_row(*browse, row - 1), screen_row(*browse, row));
  }
  EXPECT_TRUE(take_error_screens().empty());
}

// An index file missing at start-up is not passed over by Reindex: its 120 window comes again
// (the program never makes the file). Put back, even empty, Reindex opens it (its damage is
// shown) and rebuilds it with its key, and the browse walks it.
TEST_F(DamagedFilesTest, ReindexShowsAMissingIndexAndRebuildsItOncePutBack) {
  std::filesystem::remove("CH3.NDX");
  const Window missing = {120, "Opening File", {"CH3.NDX"}};
  keys({kErrorKey});
  start_up();
  ASSERT_EQ(take_error_screens(), expected({missing}));
  keys({'r', key::kEnter, kErrorKey});
  EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
  EXPECT_EQ(take_error_screens(), expected({missing}));
  EXPECT_FALSE(std::filesystem::exists("CH3.NDX"));

  write_bytes("CH3.NDX", "");
  keys({'r', key::kEnter, kErrorKey});
  EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
  EXPECT_EQ(take_error_screens(), expected({reading("CH3.NDX")}));
  EXPECT_TRUE(run_main_menu({'q', key::kEnter}));
  ErrorRecorder errors;
  club_store_start();
  ASSERT_GE(table_open("CHESS2"), 0);
  int ch3 = index_open("CH3");
  EXPECT_EQ(store_check_index(ch3), std::vector<std::string>());
  EXPECT_EQ(upper_trimmed(stored_key("CH3")), "GAME_NO");
  EXPECT_TRUE(errors.errors().empty());
  store_reset();
}

}  // namespace
}  // namespace cb::test
