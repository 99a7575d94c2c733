// What a template position takes: the edit characters and the characters each accepts.
#include <cctype>
#include <cstring>

#include "clubbook/ui/entry_module.h"

namespace cb {

namespace {

// Any other character of a template is a literal. entry_accept has a case for each of these, so
// the two must change together.
constexpr const char* kEditCharacters = "!9#ALNYXCMD";

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_letter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
int capital(int c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Two M's are a numeric month, more are a name: "DD/MM/YY" counts 2 and takes digits, a template
// with "MMM" takes letters.
bool has_month_name(const char* working_template) {
  int count = 0;
  for (const char* t = working_template; *t; ++t) count += *t == 'M';
  return count > 2;
}

// The date positions of a D field: digits and blanks, and month-name letters.
int accept_in_date(char edit, const char* working_template, int c) {
  if (edit == 'M' && has_month_name(working_template)) {
    return c == ' ' || is_letter(c) ? c : -1;
  }
  return c == ' ' || is_digit(c) ? c : -1;
}

}  // namespace

bool entry_is_literal(const char* working_template, int position) {
  if (!working_template || position < 0) return false;
  if (position >= static_cast<int>(std::strlen(working_template))) return false;
  return std::strchr(kEditCharacters, working_template[position]) == nullptr;
}

// Returns the character to store, which may be the capital of c, or -1 to refuse it. Past the
// template's end everything is taken unchanged; position must not be negative.
int entry_accept(const EntryField& f, const char* working_template, int position, int c) {
  if (position >= static_cast<int>(std::strlen(working_template))) return c;
  char edit = working_template[position];
  bool date = f.kind == 'D';
  switch (edit) {
    case '!':
      return capital(c);
    case '9':
      return is_digit(c) ? c : -1;
    case '#':
      return is_digit(c) || c == '+' || c == '-' || c == ' ' ? c : -1;
    case 'A':
      return is_letter(c) ? c : -1;
    case 'L':
      // strchr also finds the terminating null, so c == 0 has to be excluded; 't' comes back as
      // 'T'.
      return std::strchr("TFYN", capital(c)) && c != 0 ? capital(c) : -1;
    case 'N':
      return is_letter(c) || is_digit(c) ? c : -1;
    case 'Y':
      if (date) return accept_in_date(edit, working_template, c);
      return capital(c) == 'Y' || capital(c) == 'N' ? capital(c) : -1;
    case 'X':
      return c;
    case 'C':
    case 'M':
    case 'D':
      // Outside a date field these three positions take nothing.
      return date ? accept_in_date(edit, working_template, c) : -1;
    default:
      return -1;
  }
}

}  // namespace cb
