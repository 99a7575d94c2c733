#include <cstdio>
#include <string>
#include <vector>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/app/entry_actions.h"
#include "clubbook/app/main_menu.h"
#include "clubbook/app/start_up.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

constexpr int kEnter = 13;

class EntryActionsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    start_up();
  }
  // The screen as it stood when the browse first waited for a key.
  const VideoMemory* first_screen_showing(const std::string& text) {
    for (const VideoMemory& screen : backend().flushed_screens) {
      if (screen_shows(screen, text)) return &screen;
    }
    return nullptr;
  }
  static int defined_windows() {
    int defined = 0;
    for (int w = 0; w < 64; ++w) defined += window_record(w) != nullptr;
    return defined;
  }
};

TEST_F(EntryActionsTest, EachEntryItemBrowsesItsTableInItsOrderAndFreesItsWindows) {
  struct Shown {
    int column;  // of the data window's interior
    const char* text;
  };
  struct Case {
    int hot_key;
    const char* title;
    std::vector<Shown> first_line;  // the first record line, interior row 3
    int table;
    int order;
    long record;  // the record of the first line
  };
  const ChessTables& t = chess_tables();
  const Case cases[] = {
      {'o',
       " There should be only one option entry ",
       {{1, "1"}, {4, "  1"}, {14, "999"}, {20, "54"}, {43, "A. Reader "}, {67, "  50"}},
       t.chess1,
       t.ch1,
       1},
      {'c',
       "CHESS2.DBF",
       {{2, "  2"}, {14, "B. Knight "}, {31, "  1"}, {43, "01/03/91"}, {55, "Riverside "}},
       t.chess2,
       t.ch3,
       1},
      {'p', "CHESS3.DBF", {{2, "  1"}, {14, "01/04/91"}, {26, "County "}}, t.chess3, t.ch4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    backend().flushed_screens.clear();
    // Another order first, so the action must choose its own; the browse starts on the
    // table's current record.
    table_select(c.table);
    index_select(-1);
    go_record(c.record);
    keys({c.hot_key, kEnter, 'x'});
    EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
    const VideoMemory* browse = first_screen_showing(c.title);
    ASSERT_NE(browse, nullptr);
    for (const Shown& shown : c.first_line) {
      std::string text = shown.text;
      EXPECT_EQ(screen_cells(*browse, 5, 1 + shown.column, text.size()), text) << shown.column;
    }
    table_select(c.table);
    EXPECT_EQ(index_selected(), c.order);
    // The menu, the data window and, as the action's last step, the window below them (the
    // menu's background) are freed: only the full-screen window remains.
    EXPECT_EQ(defined_windows(), 1);
  }
}

// A table missing at start-up: its entry item shows the store's error and comes back to the
// menu, for the options (whose screens need the start-up references) and for a games table.
class MissingTableTest : public CoreTest {
 protected:
  void start_without(const char* file) {
    std::remove(file);
    club_store_start();
    windows_init(5, 0, 0);
  }
};

TEST_F(MissingTableTest, EntryItemsOfAMissingTableShowTheOpeningErrorAndReturn) {
  struct Case {
    const char* file;
    int hot_key;
  };
  for (const Case& c : {Case{"CHESS1.DBF", 'o'}, Case{"CHESS3.DBF", 'p'}}) {
    SCOPED_TRACE(c.file);
    start_without(c.file);
    ErrorRecorder errors;
    chess_tables_open();
    std::size_t at_start_up = errors.errors().size();
    keys({c.hot_key, kEnter});
    EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
    ASSERT_GT(errors.errors().size(), at_start_up);
    const ReportedError& shown = errors.errors()[at_start_up];
    EXPECT_EQ(shown.number, 120);
    EXPECT_EQ(shown.texts.at(0), c.file);
    windows_reset();
    store_reset();
  }
}

// Put back after start-up: the entry item opens the table with all of its index files, so
// that edits keep every index up to date, and takes its references for the rest of the run.
TEST_F(MissingTableTest, AGamesTablePutBackIsOpenedWithEveryIndexAndItsReferences) {
  struct Case {
    const char* file;
    int hot_key;
    int ChessTables::*table;
    int ChessTables::*order;
    std::vector<std::string> indexes;
    FieldRef (*first_field)(const ChessTables&);  // the table's first field reference
  };
  const Case cases[] = {
      {"CHESS2.DBF",
       'c',
       &ChessTables::chess2,
       &ChessTables::ch3,
       {"CH2.NDX", "CH3.NDX"},
       [](const ChessTables& t) { return t.club.player; }},
      {"CHESS3.DBF",
       'p',
       &ChessTables::chess3,
       &ChessTables::ch4,
       {"CH4.NDX"},
       [](const ChessTables& t) { return t.personal.game_no; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(std::rename(c.file, "aside.dbf"), 0);
    start_without(c.file);
    {
      ErrorRecorder errors;
      chess_tables_open();
    }
    ASSERT_EQ(std::rename("aside.dbf", c.file), 0);
    ErrorRecorder errors;
    keys({c.hot_key, kEnter, 'x'});
    EXPECT_LT(main_menu_run_once(main_menu_actions()), 0);
    EXPECT_TRUE(errors.errors().empty());
    const ChessTables& t = chess_tables();
    ASSERT_GE(t.*c.table, 0);
    table_select(t.*c.table);
    std::vector<std::string> open;
    for (int index : table_indexes()) open.push_back(index_name(index));
    EXPECT_EQ(open, c.indexes);
    EXPECT_EQ(index_selected(), t.*c.order);
    EXPECT_EQ(c.first_field(t).table, t.*c.table);
    windows_reset();
    store_reset();
  }
}

}  // namespace
}  // namespace cb::test
