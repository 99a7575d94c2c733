// What reaches the file for the fields nobody typed into: a numeric field without a digit is
// written as blanks whichever command writes the record, and a date keeps the stored date it
// was shown from.
#include "clubbook/platform/keys.h"
#include "clubbook/ui/tests/browse_test_support.h"

namespace cb::test {
namespace {

enum class Screen { Browse, Edit };

struct WritingPath {
  const char* name;
  Screen screen;
  std::vector<int> keys;
  std::size_t written;  // the record on file that the keys wrote, from 0
  const char* game_no;  // its game number
  int line;             // the browse screen's line that shows it afterwards
  const char* shown;    // what that line shows; null on the edit screen
};

const WritingPath kWritingPaths[] = {
    {"ModifyOnTheBrowseScreen", Screen::Browse, {'m', key::kCtrlW, 'x'}, 0, "  5", 0,
     "   5 Leeds     .  "},
    {"ModifyOnTheEditScreen", Screen::Edit, {'m', key::kCtrlW, 'x'}, 0, "  5", 0, nullptr},
    {"AddBlankOnTheBrowseScreen", Screen::Browse, {'a', '6', key::kCtrlW, 'x'}, 1, "  6", 1,
     "   6           .  "},
    {"AddBlankOnTheEditScreen", Screen::Edit, {'a', '6', key::kCtrlW, 'x'}, 1, "  6", 1, nullptr},
    {"AddCopy", Screen::Browse, {'c', key::kCtrlW, 'x'}, 1, "  5", 1,
     "   5 Leeds     .  "},
};

// A game without a result, stored as other programs write it (blanks) or as this program's
// showing of it used to reach the file (" . "), is written by each path that writes a record.
void PrintTo(const WritingPath& path, std::ostream* out) {
  *out << path.name;
}

class BlankNumberTest
    : public BrowseTest,
      public ::testing::WithParamInterface<std::tuple<WritingPath, const char*>> {};

TEST_P(BlankNumberTest, IsWrittenAsBlanksAndShownAsBefore) {
  const auto& [path, stored] = GetParam();
  add_games({{"5", "Leeds", stored}});
  for (int k : path.keys) keys({k});
  if (path.screen == Screen::Browse) {
    browse_records(browse_layout(), edit_layout());
  } else {
    edit_records(browse_layout(), edit_layout());
  }
  std::vector<FileRecord> records = file_records();
  ASSERT_EQ(records.size(), path.written + 1);
  EXPECT_EQ(records[path.written].game_no, path.game_no);
  EXPECT_EQ(records[path.written].result, "   ");
  if (path.shown) {
    EXPECT_EQ(line_at_key(waits() - 1, path.line), path.shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BlankNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kWritingPaths),
                                            ::testing::Values("", " . ")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param)[0] ? "_Point" : "_Blanks");
                         });

TEST_F(BrowseTest, ANumberWithADigitIsWrittenAsTyped) {
  add_games({{"5", "Leeds", ""}});
  keys({'m', key::kEnter, key::kEnter, '.', key::kCtrlW, 'x'});
  browse_records(browse_layout(), nullptr);
  EXPECT_EQ(file_records()[0].result, "0.0");
}

// A games table whose one game has a date written straight into the file, as another
// dBASE program would have written it.
class StoredDateTest : public BrowseTest {
 protected:
  void add_game_dated(const std::string& stored) {
    add_games({{"5", "Leeds", "1.0"}});
    go_record(1);
    put(date_, stored);
    ASSERT_EQ(write_record(1), 0);
    flush_table(table_);
  }
};

class ShownDateTest : public StoredDateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShownDateTest, LeftAsShownKeepsTheStoredDateByteForByte) {
  add_game_dated(GetParam());
  // On the edit screen: Modify, then Enter through all four fields without typing.
  keys({'m', key::kEnter, key::kEnter, key::kEnter, key::kEnter, 'x'});
  edit_records(browse_layout(), edit_layout());
  EXPECT_EQ(file_records()[0].date, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dates, ShownDateTest,
                         ::testing::Values("20050706", "20240103", "20020206", "20090910",
                                           "19910523", "18991231", "        "));

struct DateKeys {
  const char* name;
  std::vector<int> keys;  // in the date field, after Modify went to it
  const char* stored;     // what the file holds afterwards
};

void PrintTo(const DateKeys& keys, std::ostream* out) {
  *out << keys.name;
}

class DateKeysTest : public StoredDateTest, public ::testing::WithParamInterface<DateKeys> {};

TEST_P(DateKeysTest, OnlyAChangedTextIsConverted) {
  add_game_dated("20050706");
  keys({'m', key::kCtrlEnd});
  for (int k : GetParam().keys) keys({k});
  keys({'x'});
  edit_records(browse_layout(), edit_layout());
  EXPECT_EQ(file_records()[0].date, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateKeysTest,
    ::testing::Values(DateKeys{"Up", {key::kUp, key::kCtrlW}, "20050706"},
                      DateKeys{"CursorMoved", {key::kRight, key::kRight, key::kCtrlW}, "20050706"},
                      DateKeys{"TypedBackAsShown", {'1', key::kLeft, '0', key::kCtrlW}, "20050706"},
                      DateKeys{"Typed", {'2', '3', '0', '5', '9', '1'}, "19910523"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cb::test
