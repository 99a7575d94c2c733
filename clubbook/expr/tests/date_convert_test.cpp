/*
 * Pins the date conversions to worked examples: eight-character stored dates shown and read under
 * pictures, two-digit years widened, day-of-year arithmetic, and day numbers in both directions.
 * Conversions are also checked against each other, so a change to one can fail the test of
 * another. Validity is tested where it is decided: pictures let impossible dates through, and
 * date_to_number refuses them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/error_report.h"

namespace cb {
namespace {

struct FormatCase {
  const char* stored;
  const char* picture;
  const char* shown;
};

TEST(DateFormat, ShapesTheStoredDateLikeThePicture) {
  // Months out of range are not refused: 13 shows Dec, 00 shows blanks. YY takes two digits and
  // leaves the rest of its run as typed, hence 91YY, and a single letter takes only the first
  // digit. A twelve-letter month run pads the name to twelve.
  const FormatCase cases[] = {
      {"19910523", "DD/MM/YY", "23/05/91"},
      {"19910523", "DDMMYY", "230591"},
      {"19910523", "MM/DD/YY", "05/23/91"},
      {"19910523", "CCYY/MM/DD", "1991/05/23"},
      {"19910523", "DD MMM CCYY", "23 May 1991"},
      {"        ", "DD/MM/YY", "  /  /  "},
      {"19910523", "YYYY", "91YY"},
      {"19911323", "MMM", "Dec"},
      {"19910023", "MMM", "   "},
      {"1991-323", "MMM", "Jan"},
      {"19910223", "MMMMMMMMMMMM DD", "Febuary      23"},
      {"19910923", "MMMMMMMMM", "September"},
      {"19910523", "D-M-Y", "2-0-9"},
      {"19910523", "Day DD", "2ay DD"},  // only the first run of a letter is filled
      {"19910523", "on: DD", "on: 23"},
      {"19910523", "", ""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(date_format(c.stored, c.picture), std::string(c.shown)) << c.picture;
  }
}

TEST(DateFormat, TheGameLinesDdmmyyIsThePicturesOwn) {
  // Blank, partly blank and non-digit dates are included because the direct routine must copy the
  // same characters as the picture does, not just agree on real dates.
  const char* stored[] = {"19910523", "20001231", "18991201", "        ", "2024  07", "abcdefgh"};
  for (const char* date : stored) {
    char shown[kDdmmyyLength + 1] = {};
    stored_date_as_ddmmyy(date, shown);
    EXPECT_EQ(std::string(shown), date_format(date, "DDMMYY")) << date;
  }
  char shown[kDdmmyyLength + 1] = {};
  // A fixed answer, since the loop would pass if both routines were wrong alike.
  stored_date_as_ddmmyy("19910523", shown);
  EXPECT_STREQ(shown, "230591");
}

TEST(DateFormat, UsesAtMost129PictureCharacters) {
  std::string picture(200, 'x');
  picture.replace(0, 2, "DD");
  std::string shown = date_format("19910523", picture);
  EXPECT_EQ(shown.size(), 129u);
  EXPECT_EQ(shown.substr(0, 3), "23x");
}

// typed is a std::string so that a case can carry characters beyond an embedded terminator.
struct FromTextCase {
  std::string typed;
  const char* picture;
  const char* stored;
};

TEST(DateFromText, ReadsTypedTextUnderThePicture) {
  // A part the picture lacks becomes 1, so 0523 under MMDD gives 19010523, while a part left blank
  // in the text counts as 0. Ju takes the first month that matches, June, and an unknown name
  // gives month 00.
  const FromTextCase cases[] = {
      {"23/05/91", "DD/MM/YY", "19910523"},
      {" 3/ 5/91", "DD/MM/YY", "19910503"},
      {"  /  /  ", "DD/MM/YY", "        "},
      {"23/05/  ", "DD/MM/YY", "19000523"},
      {"31/02/91", "DD/MM/YY", "19910231"},
      {"23 may 1991", "DD MMM CCYY", "19910523"},
      {"23 Ju  1991", "DD MMM CCYY", "19910623"},
      {"23 Xyz 1991", "DD MMM CCYY", "19910023"},
      {"23 JUL 1991", "DD MMM CCYY", "19910723"},
      {"23     1991", "DD MMM CCYY", "19910023"},
      {"05/23/91", "MM/DD/YY", "19910523"},
      {"1991", "CCYY", "19910101"},
      {"0523", "MMDD", "19010523"},
      {"23/05", "DD/MM/YY", "19000523"},
      {"", "DD/MM/YY", "        "},
      {std::string("23\0"
                   "05/91",
                   8),
       "DD/MM/YY", "19000023"},  // typed text ends at its terminator
  };
  for (const FromTextCase& c : cases) {
    EXPECT_EQ(date_from_text(c.typed, c.picture), std::string(c.stored))
        << "'" << c.typed << "' under " << c.picture;
  }
}

struct WindowCase {
  int this_year, two_digits, year;
};

TEST(YearOfTwoDigits, TakesTheYearWithinEightyYearsBeforeAndNineteenAfter) {
  // The window spans exactly 100 years, so each pair of digits has one answer: in 2026 it runs
  // from 1946 to 2045, which puts 45 and 46 a century apart.
  const WindowCase cases[] = {
      {2026, 0, 2000},  {2026, 25, 2025}, {2026, 45, 2045}, {2026, 46, 1946}, {2026, 99, 1999},
      {1992, 91, 1991}, {1992, 11, 2011}, {1992, 12, 1912}, {2000, 19, 2019}, {2000, 20, 1920},
      {2000, 0, 2000},  {2099, 18, 2118}, {2099, 19, 2019}, {2099, 99, 2099},
  };
  for (const WindowCase& c : cases) {
    EXPECT_EQ(year_of_two_digits(c.two_digits, c.this_year), c.year)
        << c.two_digits << " in " << c.this_year;
  }
}

struct ValidityCase {
  int year, month, day, day_in_year;
};

TEST(DayOfYear, FollowsTheGregorianLeapRule) {
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 has one. The -1 rows are
  // dates to be refused.
  const ValidityCase cases[] = {
      {1992, 2, 29, 60},   {1900, 2, 29, -1},   {2000, 2, 29, 60}, {1991, 4, 31, -1},
      {1991, 12, 31, 365}, {1992, 12, 31, 366}, {1991, 3, 1, 60},  {1992, 3, 1, 61},
      {1991, 0, 1, -1},    {1991, 13, 1, -1},   {1991, 1, 0, -1},  {-1, 1, 1, -1},
  };
  for (const ValidityCase& c : cases) {
    EXPECT_EQ(day_of_year(c.year, c.month, c.day), c.day_in_year)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(MonthAndDay, SplitsADayOfYearAndRejectsOneTooMany) {
  int month = -1, day = -1;
  EXPECT_EQ(month_and_day(1992, 60, &month, &day), 0);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 29);
  EXPECT_EQ(month_and_day(1991, 60, &month, &day), 0);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month_and_day(1992, 366, &month, &day), 0);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
  // A common year ends at 365. Failure sets both outputs to 0, unlike date_to_number, which leaves
  // its output alone for an invalid date.
  EXPECT_EQ(month_and_day(1991, 366, &month, &day), -1);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
}

TEST(DaysBeforeYear, CountsFromTheFirstOfYearOne) {
  EXPECT_EQ(days_before_year(1), 0);
  EXPECT_EQ(days_before_year(2), 365);
  // 1990 full years: 1990 * 365 + 497 - 19 + 4 = 726832.
  EXPECT_EQ(days_before_year(1991), 726832);
}

TEST(DateToNumber, GivesJulianDayNumbers) {
  double number = 0;
  EXPECT_EQ(date_to_number("19910523", &number), 0);
  // 1721425 + 726832 days before 1991 + day 143 of the year = 2448400.
  EXPECT_EQ(number, 2448400);
  EXPECT_EQ(date_to_number("00010101", &number), 0);
  EXPECT_EQ(number, 1721426);
  EXPECT_EQ(date_to_number("19920229", &number), 0);
  EXPECT_EQ(number, 2448682);
}

TEST(DateToNumber, InvalidDateLeavesTheOutputAlone) {
  double number = 42;
  EXPECT_EQ(date_to_number(date_from_text("31/02/91", "DD/MM/YY"), &number), -1);
  EXPECT_EQ(date_to_number("19000229", &number), -1);
  EXPECT_EQ(date_to_number("19910431", &number), -1);
  EXPECT_EQ(number, 42);
}

TEST(DateToNumber, BlankDateRoundTrip) {
  double number = 0;
  // Blank has its own code, -2, and unlike an invalid date it does write a number, which converts
  // back to blanks.
  EXPECT_EQ(date_to_number("        ", &number), -2);
  EXPECT_EQ(number, kBlankDateNumber);
  char out[9] = "xxxxxxxx";
  date_from_number(out, number);
  EXPECT_STREQ(out, "        ");
}

TEST(DateFromNumber, WritesEightDigitsWithoutTerminator) {
  char out[9] = "????????";
  // The mark in the ninth byte would be lost if a terminator were written.
  out[8] = '#';
  date_from_number(out, 2448400);
  EXPECT_EQ(std::string(out, 9), "19910523#");
  date_from_number(out, 1721426);
  EXPECT_EQ(std::string(out, 8), "00010101");
  date_from_number(out, 2448400.75);  // the fraction of a day is dropped
  EXPECT_EQ(std::string(out, 8), "19910523");
}

TEST(DateFromNumber, IsTheInverseOfDateToNumberFromYearOneTo9999) {
  std::vector<int> failures;
  double first = 0, last = 0;
  ASSERT_EQ(date_to_number("00010101", &first), 0);
  ASSERT_EQ(date_to_number("99991231", &last), 0);
  char stored[9] = {};
  // Whole numbers of this size are exact in a double, so the steps land on each day and reach last
  // itself.
  for (double n = first; n <= last; n += 1) {
    date_from_number(stored, n);
    double back = 0;
    if (date_to_number(stored, &back) != 0 || back != n) {
      failures.push_back(static_cast<int>(n));
      if (failures.size() > 5) break;
    }
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(failures.empty()) << "first failing day number " << failures.front();
}

TEST(DateFromNumber, OutOfRangeWritesStarsAndReportsNothing) {
  std::vector<int> reported;
  ErrorReporter previous = set_error_reporter([&](int number, const std::vector<std::string>&) {
    reported.push_back(number);
    return 0;
  });
  char out[9] = {};
  date_from_number(out, 1721425);  // the day before 1 January of year 1
  EXPECT_EQ(std::string(out, 8), "********");
  date_from_number(out, -1e300);
  EXPECT_EQ(std::string(out, 8), "********");
  double year_10000 = 0;
  ASSERT_EQ(date_to_number("99991231", &year_10000), 0);
  date_from_number(out, year_10000 + 1);
  // Only the year overflows its four places; month and day are still written. Before year one the
  // whole date becomes stars.
  EXPECT_EQ(std::string(out, 8), "****0101");
  EXPECT_TRUE(reported.empty());
  set_error_reporter(previous);
}

TEST(MonthNames, AreNineCharactersWithTheStoredSpelling) {
  // Entry 0 is blank so that month 00 shows as spaces. The spelling of entry 2 also appears in the
  // picture cases above.
  EXPECT_STREQ(kMonthNames[0], "         ");
  EXPECT_STREQ(kMonthNames[2], "Febuary  ");
  EXPECT_STREQ(kMonthNames[9], "September");
  EXPECT_STREQ(kMonthNames[12], "December ");
}

}  // namespace
}  // namespace cb
