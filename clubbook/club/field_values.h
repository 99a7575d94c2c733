// A field's stored characters and the text the exports write for them, both ways: character
// fields without their trailing blanks in UTF-8, numbers as their stored text without blanks,
// dates as YYYY-MM-DD; empty for a blank number or date.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clubbook/store/store.h"

namespace cb {

// The exported text of a field's stored characters.
std::string exported_value(const FieldDescriptor& field, std::string_view stored);

// Whether a field's stored characters hold no digit (a blank number), or are blank (a date).
bool blank_value(const FieldDescriptor& field, std::string_view stored);

// The order of day, month and year in a date written with slashes (a spreadsheet writes them as
// its country does): 04/02/27 is 4 February day first, 2 April month first.
enum class DateOrder { kDayFirst, kMonthFirst, kYearFirst };

// The letters that code page 437 lacks, written as their closest letter without the accent.
struct FoldedLetters {
  long count = 0;
  std::vector<std::pair<std::string, std::string>> kinds;  // each letter once, as UTF-8: Ł, L
  void add(char32_t letter, char32_t written);
};

struct ValueReading {
  DateOrder date_order = DateOrder::kDayFirst;
  int this_year = 0;                // the year two-digit years are read around; 0: the clock's
  FoldedLetters* folded = nullptr;  // counts the letters written without accents
};

// A value as the exports write it to the field's stored characters (exactly its width). Dates
// as YYYY-MM-DD, or with slashes in the reading's order, the year in four digits or in two
// (within the 80 years before and the 19 after this year, as the screens take it), the day and
// the month in one digit or two. On a value that the field cannot hold, false with *problem
// saying why ("longer than 15 characters", "not a number: 1x").
bool stored_value(const FieldDescriptor& field, std::string_view value, std::string* stored,
                  std::string* problem, const ValueReading& reading = {});

// UTF-8 text as code page 437 bytes, a letter the code page lacks as its closest letter without
// the accent (counted in *folded when given). On text that is not UTF-8 or holds another
// character the code page lacks, false with *problem saying which.
bool code_page_text(std::string_view text, std::string* bytes, std::string* problem,
                    FoldedLetters* folded);

}  // namespace cb
