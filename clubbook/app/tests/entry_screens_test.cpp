/*
 * Checks the windows that the options layouts and the default browse and edit layouts build. Each
 * test selects a table, runs a layout function, then compares what was drawn in the screen cells
 * with the expected text, and the window's record and linked entry fields with the expected
 * positions. The table has to be selected first, since the default layouts take their title and
 * fields from it. A layout leaves its window current, where fields_of_current_window reads it, so
 * a test that runs several layouts closes each window before the next.
 */
#include <regex>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/app/entry_screens.h"
#include "clubbook/app/start_up.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

// What the tests compare of one entry field. The message text is not copied: the pointer is the
// entry field's own, and null when the field has no message.
struct ShownField {
  int row;
  int column;
  int width;
  std::string field;
  const char* message;
};

class EntryScreensTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    start_up();
  }
  // The entry fields of the current window, in order, with the table field each edits.
  static std::vector<ShownField> fields_of_current_window(const std::vector<FieldRef>& known) {
    std::vector<ShownField> shown;
    const Window* w = window_current_record();
    for (int f = w->first_entry_field; f >= 0; f = entry_field_record(f)->next) {
      const EntryField* e = entry_field_record(f);
      std::string name = "?";
      for (FieldRef ref : known) {
        // A match goes by the data the entry field edits, not by its label, so a field tied to the
        // wrong table field shows up under a wrong name. Without a match the name stays "?", as it
        // does for the default layouts, which pass an empty list.
        if (e->data == field_raw(ref)) name = field_descriptor(ref).name;
      }
      shown.push_back({e->row, e->column, e->width, name, e->message});
    }
    return shown;
  }
  static std::vector<FieldRef> options_fields() {
    const OptionsFields& o = chess_tables().options;
    return {o.option, o.yourn, o.from_no, o.to_no, o.movement, o.page, o.pause, o.reptype};
  }
};

// A row of the options windows' interior (screen columns 1 to 77).
std::string interior_row(int window_row) {
  // Interior row 0 is screen row 2, just below the frame on row 1, so interior_row(1) reads screen
  // row 3.
  return screen_cells(2 + window_row, 1, 77);
}

TEST_F(EntryScreensTest, OptionsBrowseLayout) {
  table_select(chess_tables().chess1);
  int w = options_browse_layout();
  EXPECT_EQ(w, window_current());
  const Window* rec = window_record(w);
  EXPECT_TRUE(rec->displayed);
  EXPECT_EQ(rec->release_fields_after_read, 0);
  EXPECT_EQ(rec->height, 18);
  EXPECT_EQ(rec->width, 77);
  // The frame lies one cell outside the interior: 18 rows from row 2 end on row 19 and 77 columns
  // from column 1 end in column 77, which puts the last corner at row 20, column 78.
  EXPECT_EQ(screen_cells(1, 0, 1), "╔");
  EXPECT_EQ(screen_cells(20, 78, 1), "╝");
  EXPECT_NE(screen_row(1).find(" There should be only one option entry "), std::string::npos);
  // This is the 0x07 that the edit layout has at the same place, with the top bit set.
  EXPECT_EQ(video().attr_at(1, 20), 0x87);
  // The last heading reaches one column past the interior: its dash wraps to the next row.
  EXPECT_EQ(interior_row(1),
            "Opt From 1??  To    Page  Pause  Reptype   Yourname               Grade + or ");
  EXPECT_EQ(interior_row(2).substr(0, 2), "- ");
  struct Expected {
    int column;
    int width;
    const char* field;
  };
  const Expected expected[] = {{1, 1, "OPTION"},  {4, 3, "FROM_NO"},  {14, 3, "TO_NO"},
                               {20, 2, "PAGE"},   {26, 1, "PAUSE"},   {33, 1, "REPTYPE"},
                               {43, 20, "YOURN"}, {67, 4, "MOVEMENT"}};
  std::vector<ShownField> shown = fields_of_current_window(options_fields());
  ASSERT_EQ(shown.size(), std::size(expected));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].field, expected[i].field);
    EXPECT_EQ(shown[i].column, expected[i].column) << expected[i].field;
    EXPECT_EQ(shown[i].width, expected[i].width) << expected[i].field;
  }
}

TEST_F(EntryScreensTest, OptionsEditLayoutWithItsMessages) {
  table_select(chess_tables().chess1);
  options_edit_layout();
  EXPECT_NE(screen_row(1).find(" Use this screen to enter or modify data "), std::string::npos);
  EXPECT_EQ(video().attr_at(1, 20), 0x07);
  struct Expected {
    int row;
    const char* label;
    const char* field;
    int column;
    const char* message;
  };
  const Expected expected[] = {
      {2, "Option ", "OPTION", 20, "Enter 1 here -ONLY one record needed"},
      {3, "Your Name", "YOURN", 20, nullptr},
      {4, "From  No", "FROM_NO", 20, nullptr},
      {5, "To  No", "TO_NO", 20, nullptr},
      {6, "Break  at line no", "PAGE", 20, "Try 23 for screen, 54 or 60 for printer"},
      {7, "Pause at line ", "PAUSE", 25, "Enter 1 if you wish to pause at page break"},
      {8, "Report type ", "REPTYPE", 20, "Enter 0 for screen or 1 for printer"},
      {9, "Grade Movement", "MOVEMENT", 20, "Enter 50 for normal UK grading lists"},
  };
  std::vector<ShownField> shown = fields_of_current_window(options_fields());
  ASSERT_EQ(shown.size(), std::size(expected));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(screen_cells(2 + e.row, 2, std::string(e.label).size()), e.label);
    EXPECT_EQ(shown[i].field, e.field);
    EXPECT_EQ(shown[i].row, e.row);
    EXPECT_EQ(shown[i].column, e.column);
    // A null message must not reach the std::string constructor, so it is compared as an empty
    // text.
    EXPECT_EQ(shown[i].message ? std::string(shown[i].message) : "",
              e.message ? std::string(e.message) : "");
  }
}

TEST_F(EntryScreensTest, OptionsScreensShowDateTimeAndFreeMemoryOnRowZero) {
  table_select(chess_tables().chess1);
  for (auto layout : {options_browse_layout, options_edit_layout}) {
    layout();
    std::string row0 = interior_row(0);
    // The pattern is anchored at both ends and its parts add up to the whole row, 13 + 17 + 10 +
    // 20 + 6 + 11 = 77 columns, so a shift by one column fails. The memory figure is right-aligned
    // in six places, which is why 999999 is the upper bound below.
    EXPECT_TRUE(std::regex_search(
        row0, std::regex("^ Date & Time \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d {10}"
                         "Unused Memory left  [ 0-9]{5}\\d {11}$")))
        << row0;
    window_deactivate(-1);
    window_close(-1);
  }
  EXPECT_GT(free_memory_figure(), 0);
  EXPECT_LE(free_memory_figure(), 999999);
}

TEST_F(EntryScreensTest, DefaultLayoutsFollowTheSelectedTablesFields) {
  struct Case {
    int table;
    const char* title;
    std::vector<std::pair<const char*, int>> browse_columns;
    // One row for every field of the table, where the browse shows five of them.
    int edit_rows;
  };
  const ChessTables& t = chess_tables();
  const Case cases[] = {
      {t.chess2,
       "═CHESS2.DBF═",
       {{"PLAYER", 2}, {"NAME", 14}, {"GAME_NO", 31}, {"DATE", 43}, {"EVENT", 55}},
       11},
      {t.chess3,
       "═CHESS3.DBF═",
       {{"GAME_NO", 2}, {"DATE", 14}, {"EVENT", 26}, {"WHITE", 40}, {"BLACK", 54}},
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    table_select(c.table);
    default_browse_layout();
    EXPECT_EQ(window_current_record()->height, 22);
    EXPECT_EQ(window_current_record()->width, 78);
    EXPECT_NE(screen_row(1).find(c.title), std::string::npos);
    EXPECT_EQ(video().attr_at(1, 36), 0x70);
    std::vector<ShownField> shown = fields_of_current_window({});
    ASSERT_EQ(shown.size(), c.browse_columns.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& [name, column] = c.browse_columns[i];
      EXPECT_EQ(shown[i].column, column);
      EXPECT_EQ(screen_cells(3, 1 + column, std::string(name).size()), name);
    }
    window_deactivate(-1);
    window_close(-1);

    default_edit_layout();
    shown = fields_of_current_window({});
    ASSERT_EQ(static_cast<int>(shown.size()), c.edit_rows);
    for (int i = 0; i < c.edit_rows; ++i) {
      // Field numbers count from 1 within the selected table: list entry 0 belongs to field 1, on
      // interior row 1, which is screen row 3.
      FieldRef field = field_ref_by_number(i + 1);
      EXPECT_EQ(shown[i].row, i + 1);
      EXPECT_EQ(shown[i].column, 14);
      // Ten cells hold the longest name a DBF field can have; cutting them to this name's length
      // leaves out whatever follows a shorter one.
      EXPECT_EQ(
          screen_cells(3 + i, 3, 10).substr(0, std::string(field_descriptor(field).name).size()),
          field_descriptor(field).name);
    }
    window_deactivate(-1);
    window_close(-1);
  }
}

}  // namespace
}  // namespace cb::test
