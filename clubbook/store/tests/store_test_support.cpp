/*
 * Puts table and index files on disk for the store's tests and fills the record buffer of the
 * selected table. A test owns a ScratchDir and builds its paths from it, so its files go when the
 * directory object does. create_chess_tables only makes files: a table must be opened before
 * fill_record, which changes the buffer and leaves storing it to append_record or write_record.
 */
#include "clubbook/store/tests/store_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"

namespace cb::test {

ScratchDir::ScratchDir() {
  // mkdtemp writes the chosen name over the six X's, so the pattern has to be a string of our own.
  std::string pattern = (std::filesystem::temp_directory_path() / "cb_store_XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made == nullptr ? std::string() : std::string(made);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the test program.
  std::filesystem::remove_all(path_, ignored);
}

std::string copy_fixture(const std::string& relative, const ScratchDir& dir,
                         const std::string& as) {
  std::filesystem::path from = std::filesystem::path(STORE_FIXTURES) / relative;
  std::string to = dir.file(as.empty() ? from.filename().string() : as);
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // copy_file carries the fixture's mode along, so a read-only fixture would give a copy no test
  // could write.
  std::filesystem::permissions(
      to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return to;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
  // The exit status is dropped: callers judge a command by its text alone.
  pclose(pipe);
  return out;
}

void create_chess_tables(const ScratchDir& dir) {
  std::vector<NewField> games = {
      {"GAME_NO", 'N', 3, 0}, {"DATE", 'D', 8, 0},   {"EVENT", 'C', 12, 0},
      {"WHITE", 'C', 12, 0},  {"BLACK", 'C', 12, 0}, {"GRADE", 'N', 4, 0},
      {"RESULT", 'N', 3, 1},  {"MOVES", 'N', 2, 0},  {"NOTES", 'C', 10, 0}};
  std::vector<NewField> club = {{"PLAYER", 'N', 3, 0}, {"NAME", 'C', 15, 0}};
  // CHESS2 is PLAYER and NAME followed by the nine fields of CHESS3.
  club.insert(club.end(), games.begin(), games.end());
  std::vector<NewField> options = {{"OPTION", 'N', 1, 0},   {"YOURN", 'C', 20, 0},
                                   {"FROM_NO", 'N', 3, 0},  {"TO_NO", 'N', 3, 0},
                                   {"MOVEMENT", 'N', 4, 0}, {"PAGE", 'N', 2, 0},
                                   {"PAUSE", 'N', 1, 0},    {"REPTYPE", 'N', 1, 0}};
  // A failed ASSERT returns from this function only; the caller runs on.
  ASSERT_EQ(create_table(dir.file("CHESS1.DBF"), options, 1991, 5, 23), 0);
  ASSERT_EQ(create_table(dir.file("CHESS2.DBF"), club, 1991, 5, 23), 0);
  ASSERT_EQ(create_table(dir.file("CHESS3.DBF"), games, 1991, 5, 23), 0);
  ASSERT_EQ(create_index(dir.file("CH1.NDX"), "OPTION", true, 8, false), 0);
  ASSERT_EQ(create_index(dir.file("CH2.NDX"), "PLAYER", true, 8, false), 0);
  ASSERT_EQ(create_index(dir.file("CH3.NDX"), "GAME_NO", true, 8, false), 0);
  ASSERT_EQ(create_index(dir.file("CH4.NDX"), "GAME_NO", true, 8, false), 0);
}

void fill_record(const std::vector<std::pair<std::string, std::string>>& values) {
  go_record(0);
  for (const auto& [name, text] : values) {
    FieldRef field = field_ref(name);
    ASSERT_TRUE(field.valid()) << name;
    int width = field_width(field);
    // Checked before padding because width - text.size() is unsigned and would wrap for a longer
    // text.
    ASSERT_LE(static_cast<int>(text.size()), width) << name;
    // In PLAYER, three wide, "40" becomes " 40"; in NAME, "New" gets twelve spaces after it.
    std::string padded = field_type(field) == 'N' ? std::string(width - text.size(), ' ') + text
                                                  : text + std::string(width - text.size(), ' ');
    std::copy(padded.begin(), padded.end(), field_raw(field));
  }
}

void start_store() {
  ASSERT_EQ(store_init(), 0);
}

}  // namespace cb::test
