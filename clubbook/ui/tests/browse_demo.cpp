// A small program for the end-to-end test of the browse: it makes a games table with its
// index in the current directory when there is none, and browses it in the real terminal.
#include <filesystem>
#include <string>
#include <vector>

#include "clubbook/platform/platform.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/browse_records.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

using namespace cb;

namespace {

// Unset until main resolves them, which it does after opening the table; the layouts and
// add_first_games rely on them.
FieldRef game_no, event, result, date;

// Copies exactly the characters given, with no padding or length check, so the text must not be
// longer than the field, and a shorter one leaves the remaining bytes as they were.
void put(FieldRef field, const std::string& text) {
  std::copy(text.begin(), text.end(), field_raw(field));
}

bool make_table() {
  if (create_table("GAMES.DBF",
                   {{"GAME_NO", 'N', 3, 0},
                    {"EVENT", 'C', 8, 0},
                    {"RESULT", 'N', 3, 1},
                    {"DATE", 'D', 8, 0}},
                   1991, 5, 23) != 0) {
    return false;
  }
  return create_index("GAMENO.NDX", "GAME_NO", true, 8, false) == 0;
}

// Rows are padded to the field widths and deliberately out of key order: GAME_NO order shows
// records 2, 3, 1 (games 10, 20, 30). DATE is not filled in.
void add_first_games() {
  const char* rows[][3] = {
      {" 30", "Leeds   ", "1.0"}, {" 10", "York    ", "0.5"}, {" 20", "Hull    ", "0.0"}};
  for (const auto& row : rows) {
    go_record(0);
    put(game_no, row[0]);
    put(event, row[1]);
    put(result, row[2]);
    append_record();
  }
  flush_table(-1);
}

// Starts on row 1 because the browse keeps its command bar on row 0.
int data_window(const char* title) {
  int w = window_define(1, 0, 23, 79);
  window_frame(kDoubleFrame, 0x07);
  window_title(0, -1, title, 0x07);
  window_attribute(0x07);
  window_keep_image();
  window_activate(w);
  entry_release_after_read(0);
  return w;
}

int browse_layout() {
  int w = data_window(" GAMES.DBF ");
  window_write_string(1, 2, "No. Event   Res  Date");
  entry_add_for_field(0, 2, game_no);
  entry_add_for_field(0, 6, event);
  entry_add_for_field(0, 15, result);
  entry_add_for_field(0, 20, date);
  return w;
}

int edit_layout() {
  int w = data_window(" GAMES.DBF record ");
  const char* labels[] = {"Game number", "Event", "Result", "Date"};
  FieldRef fields[] = {game_no, event, result, date};
  // Labels and fields pair up by position: i = 2 puts "Result" and its field on row 4.
  for (int i = 0; i < 4; ++i) {
    window_write_string(2 + i, 3, labels[i]);
    entry_add_for_field(2 + i, 16, fields[i]);
  }
  return w;
}

}  // namespace

int main() {
  // True only when the table was missing and both files were created, so existing data never gets
  // the sample rows.
  bool fresh = !std::filesystem::exists("GAMES.DBF") && make_table();
  store_init();
  platform_start_terminal();
  windows_init(5, 0, 0);
  table_open("GAMES");
  index_open("GAMENO");
  game_no = field_ref("GAME_NO");
  event = field_ref("EVENT");
  result = field_ref("RESULT");
  date = field_ref("DATE");
  // Runs with the index open, so that the appended keys reach the index, which was created empty.
  if (fresh) add_first_games();
  go_top();
  browse_records(browse_layout, edit_layout);
  close_all();
  platform_exit(0);
}
