/*
 * Pins down how windows are defined, chained, resized and closed, and how the tables behind them
 * grow, reuse records and refuse. The window functions share one table and one current window:
 * window_define makes its window current, so the settings that follow it land there. The display
 * list runs from the head to the top window; a new window joins at the head, activation takes it
 * to the top end and deactivation back to the head. The last two tests leave windows aside and
 * drive RecordTable directly, with an error reporter of their own that collects the error numbers.
 */
#include <gtest/gtest.h>

#include "clubbook/platform/error_report.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/entry_module.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/record_table.h"
#include "clubbook/ui/tests/failing_allocation.h"
#include "clubbook/ui/tests/ui_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

using WindowTableTest = UiTest;

TEST_F(WindowTableTest, InitDefinesTheFullScreenWindowCurrentAndTopButNotDisplayed) {
  ASSERT_EQ(windows_init(5, 0, 0), 0);
  int full = window_full_screen();
  ASSERT_EQ(full, 0);
  EXPECT_EQ(window_current(), full);
  EXPECT_EQ(window_top(), full);
  EXPECT_EQ(window_list_head(), full);
  const Window& w = *window_record(full);
  EXPECT_FALSE(w.displayed);
  EXPECT_EQ(w.top, 0);
  EXPECT_EQ(w.left, 0);
  EXPECT_EQ(w.height, 25);
  EXPECT_EQ(w.width, 80);
  EXPECT_EQ(w.area_bytes, 80 * 25 * 2);
  EXPECT_EQ(w.output_handle, -1);
  EXPECT_EQ(w.text_attribute, 0x1E);
  EXPECT_EQ(w.entry_attribute, 0x70);
  EXPECT_EQ(w.menu_text_attribute, 0x0E);
  EXPECT_EQ(w.bar_attribute, 0x70);
  EXPECT_EQ(w.release_fields_after_read, -1);
  EXPECT_EQ(w.exit_key1, 27);
  EXPECT_EQ(w.exit_key2, 3);
}

// The full-screen window takes index 0 even when window_define has to make the table, so the first
// window a caller defines is 1.
TEST_F(WindowTableTest, FirstDefineWithoutInitCreatesTheTableAndTheFullScreenWindow) {
  int w = window_define(2, 3, 4, 5);
  EXPECT_EQ(window_full_screen(), 0);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(window_current(), w);
  EXPECT_EQ(window_list_head(), w);
  EXPECT_EQ(window_top(), 0);  // the full-screen window stays the top window
}

TEST_F(WindowTableTest, DefineFillsMissingBottomAndRightAndKeepsNegativeCorners) {
  struct Case {
    int top, left, bottom, right;
    int height, width;
  };
  // Both edges are inclusive, so a height is bottom - top + 1: 10 - 3 + 1 = 8 in the last case. In
  // the first case the filled-in edges give 24 - 5 + 1 = 20 rows and 79 - 10 + 1 = 70 columns.
  const Case cases[] = {
      {5, 10, 2, 5, 20, 70},   // bottom < top: 24; right < left: columns - 1
      {-1, -1, -1, -1, 1, 1},  // a 1 x 1 window at (-1, -1)
      {3, 4, 10, 30, 8, 27},
  };
  for (const Case& c : cases) {
    int ref = window_define(c.top, c.left, c.bottom, c.right);
    const Window& w = *window_record(ref);
    EXPECT_EQ(w.top, c.top);
    EXPECT_EQ(w.left, c.left);
    EXPECT_EQ(w.height, c.height) << c.top << "," << c.left << "," << c.bottom << "," << c.right;
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.area_bytes, c.height * c.width * 2);
  }
}

TEST_F(WindowTableTest, FreedRecordsAreReusedLastFreedFirst) {
  windows_init(5, 0, 0);
  int a = window_define(1, 1, 2, 2);
  int b = window_define(1, 1, 2, 2);
  int c = window_define(1, 1, 2, 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  window_close(a);
  window_close(c);
  // The free records act as a stack: a was freed, then c, so c comes back first. Only when both
  // are taken again does an unused index, 4, follow.
  EXPECT_EQ(window_define(1, 1, 2, 2), c);
  EXPECT_EQ(window_define(1, 1, 2, 2), a);
  EXPECT_EQ(window_define(1, 1, 2, 2), 4);
}

TEST_F(WindowTableTest, ReferencesStayValidWhenTheTableGrows) {
  // With the full-screen window the loop needs 13 records. Room for 2, growing by 5, goes to 7, 12
  // and 17, so the table grows three times while earlier references are held.
  windows_init(2, 0, 0);
  std::vector<int> refs;
  for (int i = 0; i < 12; ++i) {
    refs.push_back(window_define(i, i, i + 1, i + 2));
    window_title(0, 0, "T", 0x11 + i);
  }
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(refs[i], i + 1);
    // The record is looked up by index again here, because an address taken before a later define
    // may no longer hold.
    const Window& w = *window_record(refs[i]);
    EXPECT_EQ(w.top, i);
    EXPECT_EQ(w.title_attribute, 0x11 + i);
  }
}

TEST_F(WindowTableTest, DefinedWindowsAreChainedFromTheHead) {
  windows_init(5, 0, 0);
  int a = window_define(1, 1, 2, 2);
  int b = window_define(1, 1, 2, 2);
  EXPECT_EQ(window_list_head(), b);
  // The list now reads b, a, full screen. Closing a must join its two neighbours, which the last
  // check sees from b's side.
  EXPECT_EQ(window_record(b)->next, a);
  EXPECT_EQ(window_record(a)->previous, b);
  EXPECT_EQ(window_record(a)->next, window_full_screen());
  EXPECT_TRUE(window_on_display_list(a));
  window_close(a);
  EXPECT_FALSE(window_on_display_list(a));
  EXPECT_EQ(window_record(b)->next, window_full_screen());
}

TEST_F(WindowTableTest, ClosingTheCurrentWindowMakesTheTopWindowCurrent) {
  windows_init(5, 0, 0);
  int a = window_define(1, 1, 2, 2);
  EXPECT_EQ(window_current(), a);
  // The negative reference stands for the current window, here a. The full-screen window takes
  // over as current because it is the top window.
  window_close(-1);
  EXPECT_EQ(window_record(a), nullptr);
  EXPECT_EQ(window_current(), window_full_screen());
  EXPECT_EQ(window_list_head(), window_full_screen());
}

TEST_F(WindowTableTest, ClosingTheTopWindowHandsItsPlaceToItsPredecessor) {
  windows_init(5, 0, 0);
  int a = window_define(1, 1, 2, 2);
  int b = window_define(4, 4, 5, 5);
  // Activating a and then b leaves the list as full screen, a, b. Closing b therefore makes a the
  // last entry, with no next window, and also the current one.
  window_activate(a);
  window_activate(b);
  ASSERT_EQ(window_top(), b);
  window_close(b);
  EXPECT_EQ(window_top(), a);
  EXPECT_EQ(window_current(), a);
  EXPECT_EQ(window_record(a)->next, -1);
  // Deactivated, a stands at the head; closing the head hands the head to its successor.
  window_deactivate(a);
  EXPECT_EQ(window_list_head(), a);
  EXPECT_EQ(window_top(), window_full_screen());
  window_close(a);
  EXPECT_EQ(window_list_head(), window_full_screen());
  EXPECT_EQ(window_record(window_full_screen())->previous, -1);
}

TEST_F(WindowTableTest, SelectWithANegativeReferenceOnlyAsks) {
  windows_init(5, 0, 0);
  int a = window_define(1, 1, 2, 2);
  EXPECT_EQ(window_select(-1), a);
  EXPECT_EQ(window_current(), a);
  // The answer is the window that was current before the call, so selecting 0 still returns a.
  EXPECT_EQ(window_select(0), a);
  EXPECT_EQ(window_current(), 0);
}

TEST_F(WindowTableTest, SettersGivenOutOfRangeValuesOnlyAnswer) {
  windows_init(5, 0, 0);
  window_define(1, 1, 2, 2);
  EXPECT_EQ(window_attribute(-1), 0x1E);
  EXPECT_EQ(window_attribute(0x4F), 0x4F);
  EXPECT_EQ(window_attribute(-1), 0x4F);
  // The two setters ask with different values, because -1 is a real setting for the handle: it
  // sends output back to the screen. They also answer differently: window_attribute returns the
  // value now in force, window_output_handle the one before the call. Setting 4 thus answers -1,
  // and setting -1 answers 4.
  EXPECT_EQ(window_output_handle(-2), -1);
  EXPECT_EQ(window_output_handle(4), -1);
  EXPECT_EQ(window_output_handle(-2), 4);
  EXPECT_EQ(window_output_handle(-1), 4);
  EXPECT_EQ(window_output_handle(-2), -1);
}

TEST_F(WindowTableTest, SettingWidthAndHeightReallocatesTheBuffers) {
  windows_init(5, 0, 0);
  window_define(2, 2, 5, 10);
  window_frame(kDoubleFrame, 0x07);
  window_keep_image();
  // The rectangle is 4 x 9 cells, and the frame leaves an interior of 2 x 7. The image covers the
  // frame too, so it holds 4 x 9 x 2 = 72 bytes.
  EXPECT_EQ(window_record(window_current())->image->size(), 4u * 9 * 2);
  EXPECT_EQ(window_set_width(20), 20);
  // Zero and negative sizes change nothing and return the height in force. The new width of 20
  // counts the interior, so the image becomes 4 rows of 20 + 2 columns.
  EXPECT_EQ(window_set_height(0), 2);
  EXPECT_EQ(window_set_height(-3), 2);
  const Window& w = *window_current_record();
  EXPECT_EQ(w.image->size(), 4u * 22 * 2);
  EXPECT_FALSE(w.background.has_value());
}

TEST_F(WindowTableTest, ABufferThatCannotBeAllocatedIsReportedAndTheWindowGoesOnWithout) {
  using KeepBuffer = void (*)();
  const KeepBuffer keeps[] = {window_keep_image, window_keep_background};
  for (KeepBuffer keep : keeps) {
    // Each round starts from an empty table, so the second buffer kind is tried on a window that
    // never asked for the first.
    windows_reset();
    windows_init(5, 0, 0);
    int w = window_define(2, 2, 11, 11);  // 10 x 10 cells: 200 bytes
    std::vector<int> reported;
    ErrorReporter installed = set_error_reporter([&](int number, const std::vector<std::string>&) {
      reported.push_back(number);
      return 13;
    });
    {
      // The inner block confines the failing allocations to the keep call; the activation further
      // down runs without them.
      FailingAllocations failing(200);
      keep();
    }
    // The test's reporter refers to the local vector, so the earlier one must be back before that
    // vector goes out of scope.
    set_error_reporter(std::move(installed));
    EXPECT_EQ(reported, std::vector<int>{900});
    EXPECT_FALSE(window_record(w)->image.has_value());
    EXPECT_FALSE(window_record(w)->background.has_value());
    window_activate(w);  // drawn afresh without it
    EXPECT_TRUE(window_record(w)->displayed);
    EXPECT_EQ(attr(2, 2), 0x1E);
  }
}

TEST_F(WindowTableTest, GrowingPastTheTableLimitIsAFatalError920) {
  windows_init(5, 0, 0);
  // Counting starts at 1 for the full-screen window, which windows_init has already put in the
  // table.
  int defined = 1;
  // The key is queued before the fatal error, as nothing can supply one once the loop is running.
  keys({13});
  try {
    while (window_define(0, 0, 1, 1) >= 0) ++defined;
    FAIL() << "the table never refused to grow";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // 100-byte records plus the header fit 654 times in 65,504 bytes; growing by 5 stops at 650.
  EXPECT_EQ(defined, 650);
  EXPECT_EQ(row(1), "          Error Number:    920");
  EXPECT_EQ(row(3), "          Memory Allocation Error");
  EXPECT_EQ(row(4), "          h4create()");
}

TEST_F(WindowTableTest, TheEntryFieldAndMenuItemTablesHangOffTheWindowTable) {
  ASSERT_EQ(windows_init(5, 7, 12), 0);
  ASSERT_NE(menu_item_table(), nullptr);
  // A count given to windows_init becomes the table's room as it stands, 12 here, with a growth of
  // 15. A table made on first use has room for 20 instead.
  EXPECT_EQ(menu_item_table()->capacity(), 12);
  EXPECT_EQ(menu_item_table()->growth(), 15);
  EXPECT_EQ(entry_table_ensure()->capacity(), 7);
  int w = window_define(1, 1, 2, 2);
  char text[] = "abc";
  int field = entry_add_text(0, 0, text);
  ASSERT_NE(entry_field_record(field), nullptr);
  window_close(w);
  EXPECT_EQ(entry_field_record(field), nullptr);  // released with its window
  windows_reset();
  EXPECT_EQ(menu_item_table(), nullptr);
  EXPECT_EQ(entry_table_ensure()->capacity(), 20);  // a table made afresh on first use

  // Drops the entry-field table that the check above has just made, so that windows_init has to
  // create one of the size asked for.
  windows_reset();
  keys({13});
  // 2,000 records of 48 bytes are more than the table's 65,504 bytes: 920 ends the program.
  try {
    windows_init(5, 2000, 0);
    FAIL() << "the entry-field table was made";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(row(1), "          Error Number:    920");
  EXPECT_EQ(row(4), "          h4create()");
}

TEST_F(WindowTableTest, TheFirstItemCreatesTheMenuItemTableWithRoomFor20) {
  windows_init(5, 0, 0);
  // A count of 0 makes no table at all; it appears with the first item.
  EXPECT_EQ(menu_item_table(), nullptr);
  window_define(1, 1, 2, 2);
  menu_add_item("x");
  EXPECT_EQ(menu_item_table()->capacity(), 20);
  EXPECT_EQ(menu_item_table()->growth(), 20);
}

TEST_F(WindowTableTest, AFrameShrinksTheRectangleOnceAndANewFrameKeepsTheInterior) {
  windows_init(5, 0, 0);
  window_define(2, 3, 10, 40);
  window_frame(kSingleFrame, 0x07);
  window_frame(kDoubleFrame, -1);  // a new set of characters, the attribute kept
  const Window& w = *window_current_record();
  // The rectangle of 9 x 38 cells at (2, 3) gives up one cell on each side, leaving 7 x 36 at (3,
  // 4). A second shrink would show here as 5 x 34 at (4, 5).
  EXPECT_EQ(w.top, 3);
  EXPECT_EQ(w.left, 4);
  EXPECT_EQ(w.height, 7);
  EXPECT_EQ(w.width, 36);
  EXPECT_EQ(w.frame, kDoubleFrame);
  EXPECT_EQ(w.frame_attribute, 0x07);
}

// A one-value record for the RecordTable tests; its value tells a fresh record (0) from a used one
// (7).
struct Plain {
  int value = 0;
};

TEST(RecordTableTest, ReleasingARecordNotInUseIsRefusedWithH4FREE) {
  std::vector<std::pair<int, std::vector<std::string>>> reports;
  ErrorReporter before = set_error_reporter([&](int number, const std::vector<std::string>& t) {
    reports.emplace_back(number, t);
    return 0;
  });
  auto table = RecordTable<Plain>::create(3, 2, 10);
  ASSERT_TRUE(table);
  int a = table->take();
  (*table)[a].value = 7;
  EXPECT_TRUE(table->release(a));
  // Three ways to name a record that is not in use: one already released, an index past the
  // table's room of 3, and a negative one. Each returns false and makes one report.
  EXPECT_FALSE(table->release(a));
  EXPECT_FALSE(table->release(17));
  EXPECT_FALSE(table->release(-1));
  set_error_reporter(before);
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& [number, texts] : reports) {
    EXPECT_EQ(number, 950);
    EXPECT_EQ(texts, std::vector<std::string>{"H4FREE"});
  }
  EXPECT_EQ((*table)[table->take()].value, 0);  // a reused record comes back zeroed
}

TEST(RecordTableTest, ATableLargerThanTheLimitIsRefusedWith920) {
  std::vector<int> numbers;
  ErrorReporter before = set_error_reporter([&](int number, const std::vector<std::string>&) {
    numbers.push_back(number);
    return 0;
  });
  // The limit is checked against the record size passed in, 10 bytes, not the size of Plain. 6,550
  // records take 65,500 bytes, which leaves too little of the 65,504 for the header; 6,548 take
  // 65,480 and fit. Later growth by 5 is not counted at this point.
  EXPECT_FALSE(RecordTable<Plain>::create(6550, 5, 10));
  EXPECT_TRUE(RecordTable<Plain>::create(6548, 5, 10));
  set_error_reporter(before);
  EXPECT_EQ(numbers, std::vector<int>{920});
}

}  // namespace
}  // namespace cb::test
