// A fresh session leaves nothing of the one before it: every process-wide part of the program is
// put in a state the test can see, then the session is started afresh.
#include "clubbook/testing/test_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_state.h"
#include "clubbook/platform/platform.h"
#include "clubbook/platform/printer.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TestSession, StartingAfreshLeavesNothingOfTheSessionBefore) {
  ScratchDirectory dir;
  make_small_club();
  HeadlessBackend& before = session_start_fresh();
  // Something in every part.
  before.push_keys({13});
  video().put(3, 4, 'x', 0x1E);
  platform_set_cursor(7, 8);
  platform_set_terminate_handler([](int) {});
  printer_write("pending", 7);
  ASSERT_EQ(expr_init(300), 0);
  club_open();  // the store, the window table with the error window, the chess tables
  ASSERT_GE(chess_tables().chess2, 0);
  file_inject_write_fault(0, WriteFault::kFail);
  store_open_for_reading_only();
  int window = window_define(2, 2, 10, 40);
  char text[] = "abc";
  int field = entry_add_text(0, 0, text);
  menu_add_item("item");
  browse_state().data_window = window;

  HeadlessBackend& after = session_start_fresh();
  EXPECT_EQ(after.keys_left(), 0u);
  EXPECT_EQ(video().char_at(3, 4), ' ');
  EXPECT_EQ(video().attr_at(3, 4), 0x07);
  EXPECT_EQ(platform_cursor().row, 0);
  EXPECT_EQ(platform_cursor().col, 0);
  EXPECT_FALSE(platform_set_terminate_handler({}));
  EXPECT_EQ(printer_flush(), 0);
  EXPECT_EQ(file_bytes(kDefaultPrintFile), "");  // the pending bytes were dropped
  EXPECT_EQ(expr_state().area_size, kDefaultWorkAreaSize);
  EXPECT_EQ(expr_state().tables, nullptr);
  EXPECT_EQ(chess_tables().chess2, -1);
  EXPECT_EQ(window_current(), -1);
  EXPECT_EQ(entry_field_record(field), nullptr);
  EXPECT_EQ(menu_item_table(), nullptr);
  EXPECT_EQ(browse_state().data_window, -1);
  EXPECT_EQ(table_find("CHESS2"), -1);
  EXPECT_STREQ(table_name(), "");
  // No error reporter: the console line ends the program.
  EXPECT_THROW(report_error(900), ProgramExit);
  // The tables were closed without a write and without their locks: a writer opens them and
  // writes, and no fault meets the write.
  ASSERT_EQ(store_init(), 0);
  ErrorRecorder errors;
  ASSERT_GE(table_open("CHESS2"), 0);
  go_record(1);
  EXPECT_EQ(write_record(1), 0);
  EXPECT_TRUE(errors.errors().empty());
  EXPECT_FALSE(file_write_fault_met());
}

}  // namespace
}  // namespace cb::test
