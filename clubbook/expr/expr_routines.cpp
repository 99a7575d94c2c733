// The routines of the operator and function table. Each computes over its operands in the
// work area and writes its result where the first operand starts.
#include "clubbook/expr/expr_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string_view>

#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_run.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/platform/platform.h"

namespace cb {

namespace {

// Computes the operators and functions of a running expression in place in the work area. A
// routine reads its operands through number_of, logical_of or text_of, then either edits the bytes
// where they lie or hands the finished value to put_logical, put_number or put_text, which check
// the room, write at the first operand's offset and set its length. Reading must be over before
// writing starts, because the result lands on top of the operands. The result type is left to the
// runner, which takes it from the table row. A false return means that an error has already been
// reported.
constexpr char kTypedDatePicture[] = "MM/DD/YY";
constexpr int kTimeLength = 8;
constexpr int kValDigitsMax = 49;
// 2 to the power 30 stays clear of the int limits, so routine_substr can still subtract 1 from a
// clamped value without overflow.
constexpr double kWholeLimit = 1 << 30;

unsigned char* bytes_of(RunState& run, const RunValue& value) {
  return run.area + value.offset;
}
const char* text_of(const RunState& run, const RunValue& value) {
  return reinterpret_cast<const char*>(run.area + value.offset);
}
// Values are packed without padding, so a number may start at an odd offset and must not be read
// through a double pointer.
double number_of(const RunState& run, const RunValue& value) {
  return read_double(run.area + value.offset);
}
// Any nonzero word counts as true, which matters because a "not equal" result can be -1.
bool logical_of(const RunState& run, const RunValue& value) {
  return read_word(run.area + value.offset) != 0;
}

// A number truncated toward zero, held within a safe integer range.
int whole(double value) {
  // A NaN would pass through the clamp unchanged, and converting it to int is undefined, so it is
  // turned into 0 first.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), -kWholeLimit, kWholeLimit));
}

bool put_logical(RunState& run, RunValue* result, int value) {
  if (!run_has_room(run, *result, kLogicalSize)) return false;
  write_word(bytes_of(run, *result), static_cast<std::int16_t>(value));
  result->length = kLogicalSize;
  return true;
}

// The result may be longer than the operand it replaces, as when VAL turns one character into a
// double. That is harmless because a routine's operands are the last values in the area.
bool put_number(RunState& run, RunValue* result, double value) {
  if (!run_has_room(run, *result, kDoubleSize)) return false;
  write_double(bytes_of(run, *result), value);
  result->length = kDoubleSize;
  return true;
}

bool put_text(RunState& run, RunValue* result, const char* text, int length) {
  if (!run_has_room(run, *result, length)) return false;
  std::memmove(bytes_of(run, *result), text, static_cast<std::size_t>(length));
  result->length = length;
  return true;
}

// A date operand as its stored date: a stored date (D) as it is, a date number (d) written out.
void stored_date_of(const RunState& run, const RunValue& value,
                    char (&stored)[kStoredDateLength + 1]) {
  // The operand still carries its own type here; the runner sets the result type only after the
  // routine has returned.
  if (value.type == 'D') {  // a date field's text, as long as the field
    // Blanks fill the rest when the field is shorter than a stored date; a longer field is cut to
    // the stored length.
    std::memset(stored, ' ', kStoredDateLength);
    std::memcpy(stored, text_of(run, value),
                static_cast<std::size_t>(std::min(value.length, kStoredDateLength)));
  } else {
    date_from_number(stored, number_of(run, value));
  }
  stored[kStoredDateLength] = '\0';
}

// Comparisons: negative, zero or positive as the left operand is below, equal to or above
// the right one.
int compare_text(const RunState& run, const RunValue* operands) {
  int shorter = std::min(operands[0].length, operands[1].length);
  int order = std::memcmp(text_of(run, operands[0]), text_of(run, operands[1]),
                          static_cast<std::size_t>(shorter));
  if (order != 0) return order < 0 ? -1 : 1;
  // With the shared part equal, only a shorter left text ranks lower. A left text that goes on
  // past the right one counts as equal: "AB" against "ABC" gives -1, "ABC" against "AB" gives 0.
  return operands[0].length < operands[1].length ? -1 : 0;
}

// The comparison is exact, with no tolerance for rounding.
int compare_number(const RunState& run, const RunValue* operands) {
  double left = number_of(run, operands[0]);
  double right = number_of(run, operands[1]);
  return left < right ? -1 : (left > right ? 1 : 0);
}

// Logicals have no order, so this gives only 0 or 1; going through logical_of makes the words 1
// and -1 equal, as both mean true.
int compare_logical(const RunState& run, const RunValue* operands) {
  return logical_of(run, operands[0]) == logical_of(run, operands[1]) ? 0 : 1;
}

using Comparison = int (*)(const RunState&, const RunValue*);
using Outcome = int (*)(int);

// The order is passed on as it is, so a true result may be stored as -1 instead of 1.
int differs(int order) {
  return order;
}
int at_least(int order) {
  return order >= 0;
}
int at_most(int order) {
  return order <= 0;
}
int equal(int order) {
  return order == 0;
}
int above(int order) {
  return order > 0;
}
int below(int order) {
  return order < 0;
}

// Builds one routine from a comparison and a reading of its order. For 3 >= 2, compare_number
// gives 1 and at_least turns that into 1. The comparison is complete before put_logical overwrites
// the left operand.
template <Comparison compare, Outcome outcome>
bool relation(RunState& run, RunValue* operands) {
  return put_logical(run, operands, outcome(compare(run, operands)));
}

template <double (*compute)(double, double)>
bool arithmetic(RunState& run, RunValue* operands) {
  return put_number(run, operands,
                    compute(number_of(run, operands[0]), number_of(run, operands[1])));
}

double sum(double a, double b) {
  return a + b;
}
double difference(double a, double b) {
  return a - b;
}
double product(double a, double b) {
  return a * b;
}
// The divisor is not tested: with IEEE doubles 1/0 gives infinity and 0/0 gives NaN, and no error
// is reported.
double quotient(double a, double b) {
  return a / b;
}
double power(double a, double b) {
  return std::pow(a, b);
}

bool contains(std::string_view needle, std::string_view haystack) {
  // An empty needle is found in any text; leaving here also keeps needle[0] below from reading an
  // empty view.
  if (needle.empty()) return true;
  // Adding the needle's size to i, rather than subtracting it from the haystack's size, avoids
  // unsigned wraparound when the needle is the longer one; the loop then simply does not run.
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    if (haystack[i] == needle[0] && haystack.compare(i, needle.size(), needle) == 0) return true;
  }
  return false;
}

// Shared end of STOD and CTOD. The operand's text is still intact when error 515 quotes it, since
// the number is written over it only after the conversion has succeeded.
bool date_number_of_text(RunState& run, RunValue* operand, const char* stored) {
  double number = 0;
  if (date_to_number(stored, &number) != 0) {
    report_error(
        515, {std::string_view(text_of(run, *operand), static_cast<std::size_t>(operand->length))});
    return false;
  }
  return put_number(run, operand, number);
}

// Characters first to first + count - 1 of an operand's stored date, as a number.
bool date_part(RunState& run, RunValue* operand, int first, int count) {
  char stored[kStoredDateLength + 1];
  stored_date_of(run, *operand, stored);
  // Positions count from 0 in a year-month-day text: for 20240315, first 4 and count 2 pick "03",
  // which gives 3.
  return put_number(run, operand, text_to_double(stored + first, count));
}

bool dtoc(RunState& run, RunValue* operand) {
  char stored[kStoredDateLength + 1];
  stored_date_of(run, *operand, stored);
  // The picture is as long as a stored date, so kStoredDateLength also measures the formatted
  // text: 20240315 becomes 03/15/24.
  return put_text(run, operand, date_format(stored, kTypedDatePicture), kStoredDateLength);
}

// Gives the current record of the table the expression was compiled against. Without tables or a
// record buffer it reports error 500 and returns null, so callers only have to stop.
const char* expression_record(RunState& run) {
  const char* record = run.tables ? run.tables->record_buffer(run.table) : nullptr;
  if (record == nullptr) run_fail(run, 500);
  return record;
}

}  // namespace

bool routine_true(RunState& run, RunValue* operands) {
  return put_logical(run, operands, 1);
}
bool routine_false(RunState& run, RunValue* operands) {
  return put_logical(run, operands, 0);
}
bool routine_not(RunState& run, RunValue* operands) {
  return put_logical(run, operands, logical_of(run, operands[0]) ? 0 : 1);
}
bool routine_power(RunState& run, RunValue* operands) {
  return arithmetic<power>(run, operands);
}

bool routine_text_not_equal(RunState& run, RunValue* operands) {
  return relation<compare_text, differs>(run, operands);
}
bool routine_number_not_equal(RunState& run, RunValue* operands) {
  return relation<compare_number, differs>(run, operands);
}
bool routine_logical_not_equal(RunState& run, RunValue* operands) {
  return relation<compare_logical, differs>(run, operands);
}
bool routine_text_at_least(RunState& run, RunValue* operands) {
  return relation<compare_text, at_least>(run, operands);
}
bool routine_number_at_least(RunState& run, RunValue* operands) {
  return relation<compare_number, at_least>(run, operands);
}
bool routine_text_at_most(RunState& run, RunValue* operands) {
  return relation<compare_text, at_most>(run, operands);
}
bool routine_number_at_most(RunState& run, RunValue* operands) {
  return relation<compare_number, at_most>(run, operands);
}
bool routine_text_equal(RunState& run, RunValue* operands) {
  return relation<compare_text, equal>(run, operands);
}
bool routine_number_equal(RunState& run, RunValue* operands) {
  return relation<compare_number, equal>(run, operands);
}
bool routine_logical_equal(RunState& run, RunValue* operands) {
  return relation<compare_logical, equal>(run, operands);
}
bool routine_text_above(RunState& run, RunValue* operands) {
  return relation<compare_text, above>(run, operands);
}
bool routine_number_above(RunState& run, RunValue* operands) {
  return relation<compare_number, above>(run, operands);
}
bool routine_text_below(RunState& run, RunValue* operands) {
  return relation<compare_text, below>(run, operands);
}
bool routine_number_below(RunState& run, RunValue* operands) {
  return relation<compare_number, below>(run, operands);
}

bool routine_add(RunState& run, RunValue* operands) {
  return arithmetic<sum>(run, operands);
}
bool routine_subtract(RunState& run, RunValue* operands) {
  return arithmetic<difference>(run, operands);
}
bool routine_multiply(RunState& run, RunValue* operands) {
  return arithmetic<product>(run, operands);
}
bool routine_divide(RunState& run, RunValue* operands) {
  return arithmetic<quotient>(run, operands);
}

// The two texts already lie one after the other.
bool routine_join(RunState&, RunValue* operands) {
  // The right text starts where the left one ends, so adding the lengths is the whole join: 2 and
  // 3 characters become one text of 5. No new bytes are used, so no room check is needed.
  operands[0].length += operands[1].length;
  return true;
}

// Joins with the left text's trailing blanks and terminators moved after the right text.
bool routine_join_trimmed(RunState& run, RunValue* operands) {
  unsigned char* left = bytes_of(run, operands[0]);
  unsigned char* left_end = left + operands[0].length;
  unsigned char* trailing = left_end;
  while (trailing > left && (trailing[-1] == ' ' || trailing[-1] == '\0')) --trailing;
  // The rotation swaps the trailing part with the right text and keeps the total length: "AB  "
  // and "CD" become "ABCD  ", 6 characters. It depends on the right operand starting exactly at
  // left_end. If the left text is all blanks, the right text comes first.
  std::rotate(trailing, left_end, left_end + operands[1].length);
  operands[0].length += operands[1].length;
  return true;
}

// The left operand is what is looked for and the right one is searched, so "AB" $ "CABS" is true.
bool routine_contains(RunState& run, RunValue* operands) {
  std::string_view needle(text_of(run, operands[0]), static_cast<std::size_t>(operands[0].length));
  std::string_view haystack(text_of(run, operands[1]),
                            static_cast<std::size_t>(operands[1].length));
  return put_logical(run, operands, contains(needle, haystack) ? 1 : 0);
}

// The runner has computed both sides beforehand, so an error in the right one stops the expression
// even when the left one is true.
bool routine_or(RunState& run, RunValue* operands) {
  return put_logical(run, operands, logical_of(run, operands[0]) || logical_of(run, operands[1]));
}
bool routine_and(RunState& run, RunValue* operands) {
  return put_logical(run, operands, logical_of(run, operands[0]) && logical_of(run, operands[1]));
}

bool routine_stod(RunState& run, RunValue* operands) {
  char stored[kStoredDateLength];
  // A short text is padded with blanks and a long one cut, so the converter gets a full stored
  // date; the length is fixed and no terminator is added.
  std::memset(stored, ' ', sizeof stored);
  std::memcpy(stored, text_of(run, operands[0]),
              static_cast<std::size_t>(std::min(operands[0].length, kStoredDateLength)));
  return date_number_of_text(run, operands, stored);
}

bool routine_ctod(RunState& run, RunValue* operands) {
  std::string_view typed(text_of(run, operands[0]), static_cast<std::size_t>(operands[0].length));
  return date_number_of_text(run, operands, date_from_text(typed, kTypedDatePicture));
}

// The bytes of a stored date are already the wanted text. Only the type changes, from D to C, and
// the runner does that from the table row.
bool routine_stored_date(RunState&, RunValue*) {
  return true;
}

bool routine_date_number_to_stored(RunState& run, RunValue* operands) {
  char stored[kStoredDateLength + 1];
  // The number is written out to a local buffer first, because the text then replaces it in the
  // work area.
  stored_date_of(run, operands[0], stored);
  return put_text(run, operands, stored, kStoredDateLength);
}

bool routine_dtoc_stored(RunState& run, RunValue* operands) {
  return dtoc(run, operands);
}
bool routine_dtoc_number(RunState& run, RunValue* operands) {
  return dtoc(run, operands);
}

bool routine_date(RunState& run, RunValue* operands) {
  std::tm now = platform_local_time();
  char stored[kStoredDateLength];
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and is stored
  // as 2024 and 03.
  long_to_text(now.tm_year + 1900, stored, -4);
  long_to_text(now.tm_mon + 1, stored + 4, -2);
  long_to_text(now.tm_mday, stored + 6, -2);
  // The outcome of the conversion is not looked at, so number begins with a defined value, the
  // blank date.
  double number = kBlankDateNumber;
  date_to_number(stored, &number);
  return put_number(run, operands, number);
}

// The number and stored versions of DAY, MONTH and YEAR have the same body, since stored_date_of
// tells the two forms apart by the operand's type.
bool routine_day_of_number(RunState& run, RunValue* operands) {
  return date_part(run, operands, 6, 2);
}
bool routine_day_of_stored(RunState& run, RunValue* operands) {
  return date_part(run, operands, 6, 2);
}
bool routine_month_of_number(RunState& run, RunValue* operands) {
  return date_part(run, operands, 4, 2);
}
bool routine_month_of_stored(RunState& run, RunValue* operands) {
  return date_part(run, operands, 4, 2);
}
bool routine_year_of_number(RunState& run, RunValue* operands) {
  return date_part(run, operands, 0, 4);
}
bool routine_year_of_stored(RunState& run, RunValue* operands) {
  return date_part(run, operands, 0, 4);
}

// The first byte of a record is its deletion mark, with '*' for a deleted one. If there is no
// record, the error is already reported and nothing is written.
bool routine_deleted(RunState& run, RunValue* operands) {
  const char* record = expression_record(run);
  return record != nullptr && put_logical(run, operands, record[0] == '*' ? 1 : 0);
}

bool routine_deletion_mark(RunState& run, RunValue* operands) {
  const char* record = expression_record(run);
  return record != nullptr && put_text(run, operands, record, 1);
}

// Both branches have been computed; the chosen one moves down with its length.
bool routine_iif(RunState& run, RunValue* operands) {
  const RunValue& chosen = logical_of(run, operands[0]) ? operands[1] : operands[2];
  // The first branch starts right behind the logical, so source and target can overlap and memmove
  // is needed. The move goes toward the start of the area, so the result cannot outgrow it.
  std::memmove(bytes_of(run, operands[0]), bytes_of(run, chosen),
               static_cast<std::size_t>(chosen.length));
  operands[0].length = chosen.length;
  return true;
}

bool routine_record_count(RunState& run, RunValue* operands) {
  if (run.tables == nullptr) return run_fail(run, 500);
  return put_number(run, operands, run.tables->record_count(run.table));
}

bool routine_record_number(RunState& run, RunValue* operands) {
  if (run.tables == nullptr) return run_fail(run, 500);
  return put_number(run, operands, run.tables->record_number(run.table));
}

bool routine_str(RunState& run, RunValue* operands) {
  int width = whole(number_of(run, operands[1]));
  int decimals = whole(number_of(run, operands[2]));
  // All three numbers are read before put_text writes over them. They take 24 bytes together, so a
  // width of 40 reaches past them and the room check matters.
  const char* text = double_to_text(number_of(run, operands[0]), width, decimals);
  int length = static_cast<int>(std::strlen(text));  // |width|, at most the buffer's 128
  return put_text(run, operands, text, length);
}

bool routine_substr(RunState& run, RunValue* operands) {
  // Positions count from 1 in an expression and from 0 here. A start below 1 is moved to the first
  // character without shortening the count.
  int start = whole(number_of(run, operands[1])) - 1;
  int count = whole(number_of(run, operands[2]));
  int length = operands[0].length;
  if (start < 0) start = 0;
  // The count is cut to what remains: for "ABCDEF" with start 5 and count 9, start is 4 and count
  // becomes 2, giving "EF". A start past the end or a negative count gives an empty text.
  count = (start >= length || count < 0) ? 0 : std::min(count, length - start);
  unsigned char* text = bytes_of(run, operands[0]);
  if (count > 0) std::memmove(text, text + start, static_cast<std::size_t>(count));
  operands[0].length = count;
  return true;
}

bool routine_time(RunState& run, RunValue* operands) {
  std::tm now = platform_local_time();
  // The colons stand at 2 and 5 and the digit pairs go to 0, 3 and 6. There is no terminator, so
  // the length is passed explicitly.
  char text[kTimeLength] = {0, 0, ':', 0, 0, ':', 0, 0};
  long_to_text(now.tm_hour, text, -2);
  long_to_text(now.tm_min, text + 3, -2);
  long_to_text(now.tm_sec, text + 6, -2);
  return put_text(run, operands, text, kTimeLength);
}

bool routine_upper(RunState& run, RunValue* operands) {
  // One byte more than the text is asked for although its length stays the same, so a text that
  // fills the area to its last byte fails with error 540.
  if (!run_has_room(run, operands[0], operands[0].length + 1)) return false;
  unsigned char* text = bytes_of(run, operands[0]);
  for (int i = 0; i < operands[0].length; ++i) {
    // Only the letters a to z are changed, whatever the locale; other bytes, accented letters
    // included, stay as they are.
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<unsigned char>(text[i] - 'a' + 'A');
  }
  return true;
}

bool routine_val(RunState& run, RunValue* operands) {
  double value =
      text_to_double(text_of(run, operands[0]), std::min(operands[0].length, kValDigitsMax));
  return put_number(run, operands, value);
}

}  // namespace cb
