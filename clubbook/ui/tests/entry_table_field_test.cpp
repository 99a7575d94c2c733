// Entry fields on a table's record buffer and plain writes of table fields.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "clubbook/platform/keys.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/tests/entry_test_support.h"

namespace cb::test {
namespace {

// Each test gets a new table in its own temporary directory, with one field of each of four types,
// and a window whose first row and column are screen row 5 and column 10. Window row 1 is
// therefore screen row 6.
class EntryTableFieldTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "cb_entry_XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer, and dir_ is copied only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(
        create_table(
            dir_ + "/T.DBF",
            {{"FLAG", 'L', 1, 0}, {"NAME", 'C', 5, 0}, {"WHEN", 'D', 8, 0}, {"SCORE", 'N', 5, 2}},
            1991, 5, 23),
        0);
    ASSERT_EQ(store_init(), 0);
    ASSERT_GE(table_open(dir_ + "/T"), 0);
    go_record(0);
    window_define(5, 10, 10, 70);
    window_activate(-1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST_F(EntryTableFieldTest, LogicalFieldTakesOnlyTheFourLettersAndStoresTheCapital) {
  FieldRef flag = field_ref("FLAG");
  entry_add_for_field(1, 5, flag);
  // The q is refused with the one beep and the y is accepted as Y. No Enter is queued: filling the
  // last field ends the read with that code.
  keys({'q', 'y'});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(field_raw(flag)[0], 'Y');
  EXPECT_EQ(backend().beeps, 1);
}

TEST_F(EntryTableFieldTest, FieldsTakeTheTablesWidthsAndDecimals) {
  FieldRef score = field_ref("SCORE");
  FieldRef when = field_ref("WHEN");
  FieldRef name = field_ref("NAME");
  entry_add_for_field(1, 5, name);
  entry_add_for_field(2, 5, score);
  entry_add_for_field(3, 5, when);
  // Smith fills its five columns and moves on by itself, while 3.5 is shorter than its field and
  // needs the Enter. The date is typed day first, so 010291 is stored as 19910201.
  text("Smith");
  text("3.5");
  keys({key::kEnter});
  text("010291");
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(field_raw(name), 5), "Smith");
  EXPECT_EQ(std::string(field_raw(score), 5), " 3.50");
  EXPECT_EQ(std::string(field_raw(when), 8), "19910201");
}

TEST_F(EntryTableFieldTest, WriteFieldShowsTheRawTextAndDatesUnderTheirPicture) {
  // Six bytes go into a one-byte field on purpose: T fills FLAG and the rest runs on into NAME,
  // which follows it in the record.
  std::copy_n("TAbc  ", 6, field_raw(field_ref("FLAG")));
  std::copy_n("19910325", 8, field_raw(field_ref("WHEN")));
  window_write_field(1, 0, field_ref("NAME"));
  window_write_field(2, 0, field_ref("WHEN"));
  window_write_field(3, 0, field_ref("FLAG"));
  EXPECT_EQ(cells(6, 10, 5), "Abc  ");
  EXPECT_EQ(cells(7, 10, 8), "25/03/91");
  EXPECT_EQ(cells(8, 10, 1), "T");
}

}  // namespace
}  // namespace cb::test
