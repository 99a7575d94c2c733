// Reading entry fields: keys, templates, numeric alignment, dates, insert mode, scrolling.
#include <cstring>
#include <string>

#include "clubbook/platform/keys.h"
#include "clubbook/ui/tests/entry_test_support.h"

namespace cb::test {
namespace {

// The window's interior starts at screen (5, 10); fields stand on its row 1 from column 5.
constexpr int kRow = 6;
constexpr int kCol = 15;

class EntryReadTest : public EntryTest {
 protected:
  // The entry_add calls name no window, so each test's fields go into the one made current here.
  void SetUp() override {
    EntryTest::SetUp();
    window_define(5, 10, 10, 70);
    window_activate(-1);
  }
  // Screen column of the cursor at the n-th key wait.
  int cursor_col(std::size_t n) { return backend().cursors_at_keys.at(n).col; }
};

// Key waits count from 0: the letter is wait 0, the six digits are 1 to 6, the space that closes
// the box is 7 and Esc is 8. The indexes below depend on this order.
TEST_F(EntryReadTest, DateFieldRefusesLettersAndShowsTheIllegalDateBox) {
  char date[9] = "        ";
  entry_add_date(1, 5, date);
  keys({'a'});
  text("310291");
  keys({' ', key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);

  // The cursor starts on the first digit; 'a' rings once and changes nothing.
  EXPECT_EQ(cursor_col(0), kCol);
  EXPECT_EQ(backend().beeps, 1);
  EXPECT_EQ(screen_at_key(0), screen_at_key(1));
  // The slashes are skipped: the third digit goes after the first "/".
  EXPECT_EQ(cursor_col(3), kCol + 3);
  // After the last digit the box shows the typed text and waits.
  std::size_t box = 7;
  bool titled = false, shown = false;
  // Title and text are looked for on all 25 rows, so the test does not depend on where the box
  // stands.
  for (int r = 0; r < 25; ++r) {
    titled |= row_at_key(box, r).find(" Illegal Date: ") != std::string::npos;
    shown |= row_at_key(box, r).find("31/02/91") != std::string::npos;
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(shown);
  // Then the user is back at the field's start; Esc ends the read without a box.
  EXPECT_EQ(cursor_col(8), kCol);
  // The refused text stays in the field for correction; it is not blanked or put back to the
  // earlier value.
  EXPECT_EQ(cells(kRow, kCol, 8), "31/02/91");
  EXPECT_EQ(backend().keys_left(), 0u);
}

// No Enter is queued: the sixth digit fills the last field and ends the read as Enter would. The
// typed 25/03/91 is stored as 19910325.
TEST_F(EntryReadTest, ValidDateIsStoredAsCenturyYearMonthDay) {
  char date[9] = "19900101";
  entry_add_date(1, 5, date);
  text("250391");
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(date, 8), "19910325");
}

// No decimals are set here, so the point is refused with the one beep counted below, and the
// digits move to the right end when the field is left.
TEST_F(EntryReadTest, NumericFieldOfWidthFourRightJustifiesAndRefusesThePoint) {
  char number[5] = "    ";
  entry_add_numeric(1, 5, number);
  keys({'1', '2', '.', key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(number, 4), "  12");
  EXPECT_EQ(cells(kRow, kCol, 4), "  12");
  EXPECT_EQ(backend().beeps, 1);
}

struct DecimalCase {
  const char* typed;
  int width;
  int decimals;
  const char* shown;  // the edit buffer on the screen at the next key
  int cursor;         // cursor offset in the field then
};

class DecimalAlignmentTest : public EntryReadTest,
                             public ::testing::WithParamInterface<DecimalCase> {};

// The point stands at width - decimals - 1. For "12." in width 6 with 2 decimals that is offset 3,
// so the digits end up at 1 and 2, and the point key moves the cursor to offset 4, the first
// decimal. With nothing typed, the point is shown alone and the cursor waits at 0.
TEST_P(DecimalAlignmentTest, DigitsGoBeforeThePointAndZerosAfterIt) {
  const DecimalCase& c = GetParam();
  std::string value(c.width, ' ');
  entry_add_numeric(1, 5, value.data());
  entry_set_size(c.width, c.width);
  // The decimals are set in the field's record, because the add call takes none. As the only
  // field, the window's first one is the field just added.
  EntryField* f = entry_field_record(window_current_record()->first_entry_field);
  f->decimals = c.decimals;
  text(c.typed);
  keys({key::kEsc});
  entry_read();
  // The last wait is the one for Esc, so its screen shows the edit buffer before Esc is handled
  // and the text stored.
  std::size_t at_esc = backend().screens_at_keys.size() - 1;
  EXPECT_EQ(cp437_to_utf8(backend().screens_at_keys[at_esc].row_bytes(kRow).substr(kCol, c.width)),
            c.shown);
  EXPECT_EQ(cursor_col(at_esc), kCol + c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalAlignmentTest,
                         ::testing::Values(DecimalCase{"12.", 6, 2, " 12.00", 4},
                                           DecimalCase{"1.", 6, 2, "  1.00", 4},
                                           DecimalCase{"", 3, 1, " . ", 0},
                                           DecimalCase{"5.", 3, 1, "5.0", 2}));

// Showing alone changes the caller's buffer, with no key read: three blanks become " . ". Code
// that binds a field to a record buffer must expect this even if the user types nothing, which is
// the case BlankNumberTest covers for the table file.
TEST_F(EntryReadTest, ShowingABlankNumericFieldWritesItsPointIntoTheBoundText) {
  char number[4] = "   ";
  entry_add_numeric(1, 5, number);
  entry_field_record(window_current_record()->first_entry_field)->decimals = 1;
  entry_field_record(window_current_record()->first_entry_field)->data_length = 3;
  entry_show_all();
  EXPECT_EQ(std::string(number), " . ");
}

// Right moves to offset 1, where X pushes BCD one place on and the E drops off the end. Wait 0
// comes before Ins is handled and wait 1 after it, hence the two cursor shapes. Insert mode is
// still on when the read has ended.
TEST_F(EntryReadTest, InsertModeShiftsTheRunRightAndChangesTheCursorShape) {
  char letters[6] = "ABCDE";
  entry_add_text(1, 5, letters);
  keys({key::kIns, key::kRight, 'X', key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);
  EXPECT_EQ(std::string(letters), "AXBCD");
  EXPECT_EQ(entry_insert_mode(), 1);
  EXPECT_TRUE(backend().cursors_at_keys.at(1).block());
  EXPECT_FALSE(backend().cursors_at_keys.at(0).block());
}

struct EditCase {
  const char* name;
  const char* before;
  std::vector<int> keys;  // Esc is added
  const char* after;
  int cursor;  // offset at Esc
};

class EditKeyTest : public EntryReadTest, public ::testing::WithParamInterface<EditCase> {};

// The length of the starting text is the field's size, so trailing blanks in a case are room to
// edit in. The last key wait is the one for Esc, which gives the cursor offset the earlier keys
// left.
TEST_P(EditKeyTest, ChangesTheBufferAndCursorAsItShould) {
  const EditCase& c = GetParam();
  std::string value = c.before;
  entry_add_text(1, 5, value.data());
  for (int k : c.keys) keys({k});
  keys({key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);
  EXPECT_EQ(value, c.after);
  EXPECT_EQ(cursor_col(backend().cursors_at_keys.size() - 1), kCol + c.cursor);
}

// Ctrl-Y clears from the cursor on, so at offset 1 the A survives. End goes just past the last
// character that is not blank, offset 2 in "AB   ", but stays on the last character when the field
// is full; that is why Del after End removes the C of "ABC".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeyTest,
    ::testing::Values(EditCase{"CtrlY", "ABC  ", {key::kRight, key::kCtrlY}, "A    ", 1},
                      EditCase{"BackspaceAtStart", "ABC", {key::kBackspace}, "ABC", 0},
                      EditCase{"Backspace", "ABC", {key::kRight, key::kBackspace}, "BC ", 0},
                      EditCase{"DelOnLast", "ABC", {key::kEnd, key::kDel}, "AB ", 2},
                      EditCase{"EndOnBlank", "     ", {key::kEnd}, "     ", 0},
                      EditCase{"EndAfterText", "AB   ", {key::kEnd}, "AB   ", 2},
                      EditCase{"Overwrite", "ABCDE", {key::kRight, 'x'}, "AxCDE", 2},
                      EditCase{"IgnoredControl", "ABC", {12}, "ABC", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Size 20 is the text and 10 the part shown. After twelve letters the cursor is at offset 12, so
// the view must start at offset 3 to keep it in the last column: "defghijkl" and a blank. The
// letters take waits 0 to 11, leaving 12 for Home and 13 for Esc.
TEST_F(EntryReadTest, TextLongerThanItsWidthScrollsAndScrollsBack) {
  char value[21] = "                    ";
  entry_add_text(1, 5, value);
  entry_set_size(20, 10);
  text("abcdefghijkl");
  keys({key::kHome, key::kEsc});
  entry_read();
  std::size_t at_home = 12, at_esc = 13;
  EXPECT_EQ(cp437_to_utf8(backend().screens_at_keys[at_home].row_bytes(kRow).substr(kCol, 10)),
            "defghijkl ");
  EXPECT_EQ(cursor_col(at_home), kCol + 9);
  EXPECT_EQ(cp437_to_utf8(backend().screens_at_keys[at_esc].row_bytes(kRow).substr(kCol, 10)),
            "abcdefghij");
  EXPECT_EQ(cursor_col(at_esc), kCol);
  EXPECT_EQ(std::string(value), "abcdefghijkl        ");
}

// The a is overwritten by x after Up returns to the start. Then y fills the two-character field
// and moves on, and z fills the last field, which ends the read as Enter although no Enter is
// queued.
TEST_F(EntryReadTest, LastCharacterOfLastFieldEndsWithEnterAndUpRestartsTheFirst) {
  char first[3] = "  ";
  char second[2] = " ";
  entry_add_text(1, 5, first);
  entry_set_message("first field");
  entry_add_text(2, 5, second);
  keys({'a', key::kUp, 'x', 'y', 'z'});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(std::string(first), "xy");
  EXPECT_EQ(std::string(second), "z");
  // Up in the first field starts it again: cursor at its start, message shown again.
  EXPECT_EQ(cursor_col(2), kCol);
  EXPECT_EQ(row_at_key(1, 24), "first field");
  EXPECT_EQ(row_at_key(2, 24), "first field");
  // The read ends with the message line cleared and the cursor hidden.
  EXPECT_EQ(row(24), "");
  EXPECT_FALSE(platform_cursor().visible());
}

// The first read has no keys queued and must return 0 without waiting for one. In the second, Esc
// ends the read but does not undo the edit, so a caller cannot take an unchanged buffer for
// granted after Esc.
TEST_F(EntryReadTest, EscStoresTheChangedTextAndAWindowWithoutFieldsReturnsZero) {
  EXPECT_EQ(entry_read(), 0);
  char value[4] = "abc";
  entry_add_text(1, 5, value);
  keys({'X', key::kEsc});
  EXPECT_EQ(entry_read(), key::kEsc);
  EXPECT_EQ(std::string(value), "Xbc");
}

TEST_F(EntryReadTest, FieldsAreReleasedAfterReadingUnlessTheWindowKeepsThem) {
  char value[2] = "a";
  entry_add_text(1, 5, value);
  keys({key::kEnter});
  entry_read();
  EXPECT_EQ(window_current_record()->first_entry_field, -1);

  // The first read released its field, so a field has to be added again once the window is told to
  // keep them.
  entry_release_after_read(0);
  entry_add_text(1, 5, value);
  keys({key::kEnter, key::kEnter});
  entry_read();
  EXPECT_NE(window_current_record()->first_entry_field, -1);
  entry_read();
  // Both Enters being used shows that the second read still had its field; a window without fields
  // would have returned 0 and left one key.
  EXPECT_EQ(backend().keys_left(), 0u);
}

TEST_F(EntryReadTest, RefusingCheckKeepsTheUserInTheField) {
  char value[3] = "  ";
  int calls = 0;
  entry_add_text(1, 5, value);
  // A result other than 0 refuses the field. The check reads the bound data, so the text must
  // already be stored there when it runs. After the refusal the cursor is back at the start, where
  // o replaces n, and the second Enter calls the check again.
  entry_set_check([&](int field) {
    ++calls;
    return static_cast<char*>(entry_field_record(field)->data)[0] == 'n' ? 1 : 0;
  });
  keys({'n', key::kEnter, 'o', key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(std::string(value), "o ");
}

struct TemplateCase {
  const char* picture;
  const char* typed;
  const char* stored;
  int beeps;
};

class TemplateTest : public EntryReadTest, public ::testing::WithParamInterface<TemplateCase> {};

// A refused key beeps once and leaves the cursor where it was, so the next key tries the same
// position: with "99", the a is refused and the 1 lands first.
TEST_P(TemplateTest, EachEditCharacterTakesWhatItShould) {
  const TemplateCase& c = GetParam();
  std::string value(std::strlen(c.picture), ' ');
  entry_add_text(1, 5, value.data());
  entry_set_picture(c.picture);
  text(c.typed);
  // Esc is needed by the cases that leave the field unfilled. A filled last field ends the read by
  // itself, so the result of entry_read is not compared.
  keys({key::kEsc});
  entry_read();
  EXPECT_EQ(value, c.stored);
  EXPECT_EQ(backend().beeps, c.beeps);
}

// L, Y and ! turn letters into capitals, while A and N keep the case typed. In "(99)" the brackets
// are not typed: the cursor passes over them, yet they are part of the stored text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateTest,
    ::testing::Values(TemplateCase{"L", "xt", "T", 1}, TemplateCase{"LL", "ny", "NY", 0},
                      TemplateCase{"99", "a1", "1 ", 1}, TemplateCase{"##", "+-", "+-", 0},
                      TemplateCase{"AA", "1b", "b ", 1}, TemplateCase{"!!", "q!", "Q!", 0},
                      TemplateCase{"NN", ".z", "z ", 1}, TemplateCase{"YY", "yq", "Y ", 1},
                      TemplateCase{"C", "1", " ", 1}, TemplateCase{"(99)", "12", "(12)", 0}));

struct KindCase {
  char kind;
  double value;
  const char* picture;
  const char* shown;
};

class KindShowTest : public EntryReadTest, public ::testing::WithParamInterface<KindCase> {};

// The leading blanks in the expected texts check the default widths: 8 with two decimals for a
// double, 4 for an int, 8 for a long and 1 for a logical. A picture replaces the default, so
// "##.###" shows 2.5 in six places with three decimals.
TEST_P(KindShowTest, ShowsTheValueInTheKindsDefaultSize) {
  const KindCase& c = GetParam();
  double d = c.value;
  // Both conversions run for each case, whatever its kind; the logical kind shares the 16-bit
  // variable.
  auto i = static_cast<std::int16_t>(c.value);
  auto l = static_cast<std::int32_t>(c.value);
  switch (c.kind) {
    case 'd':
      entry_add_double(1, 5, &d);
      break;
    case 'i':
      entry_add_int(1, 5, &i);
      break;
    case 'l':
      entry_add_long(1, 5, &l);
      break;
    default:
      entry_add_logical(1, 5, &i);
  }
  if (c.picture) entry_set_picture(c.picture);
  entry_show_all();
  EXPECT_EQ(trimmed(cells(kRow, kCol, 12)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, KindShowTest,
                         ::testing::Values(KindCase{'d', 3.14159, nullptr, "    3.14"},
                                           KindCase{'d', 2.5, "##.###", " 2.500"},
                                           KindCase{'i', 42, nullptr, "  42"},
                                           KindCase{'l', -7, nullptr, "      -7"},
                                           KindCase{'L', 1, nullptr, "T"},
                                           KindCase{'L', 0, "Y", "N"}));

// Ctrl-Y first clears the zero each number field shows. In the long field "12.7x" gives 12: the
// fraction is dropped, not rounded, and the x is ignored. The y fills the one-character logical
// field and moves on, so no Enter follows it; an extra one would leave the double field too early.
TEST_F(EntryReadTest, IntegerAndLogicalFieldsStoreTheirValues) {
  std::int16_t count = 0;
  std::int32_t total = 0;
  std::int16_t flag = 0;
  double amount = 0;
  entry_add_int(1, 5, &count);
  entry_add_long(2, 5, &total);
  entry_add_logical(3, 5, &flag);
  entry_add_double(4, 5, &amount);
  keys({key::kCtrlY, '1', '2', key::kEnter});
  keys({key::kCtrlY});
  text("12.7x");
  keys({key::kEnter, 'y'});
  keys({key::kCtrlY});
  text("-3.5");
  keys({key::kEnter});
  EXPECT_EQ(entry_read(), key::kEnter);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(total, 12);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(amount, -3.5);
}

// Right-justifying works on the first 128 characters only, so the 5 ends at offset 127 rather than
// 199. The 72 characters after that must stay blank.
TEST_F(EntryReadTest, NumericTextLongerThanAConversionIsKeptWithinIt) {
  std::string value(200, ' ');
  entry_add_numeric(1, 5, value.data());
  entry_set_size(200, 10);
  keys({'5', key::kEsc});
  entry_read();
  EXPECT_EQ(value.substr(0, 128), std::string(127, ' ') + "5");
  EXPECT_EQ(value.substr(128), std::string(72, ' '));
}

// No read takes place and the window is told to keep its fields, so closing it is what releases
// them. Their references then give a null record. The new field gets the second reference, so a
// reference kept past the close may come to name another window's field.
TEST_F(EntryReadTest, ClosingTheWindowReleasesItsFieldsForReuse) {
  char value[2] = "a";
  entry_release_after_read(0);
  int first = entry_add_text(1, 5, value);
  int second = entry_add_text(2, 5, value);
  int window = window_current();
  window_deactivate(window);
  window_close(window);
  EXPECT_EQ(entry_field_record(first), nullptr);
  EXPECT_EQ(entry_field_record(second), nullptr);
  window_define(5, 10, 10, 70);
  EXPECT_EQ(entry_add_text(1, 5, value), second) << "last freed, first reused";
}

}  // namespace
}  // namespace cb::test
