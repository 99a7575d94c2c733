#include "clubbook/club/field_values.h"

#include <algorithm>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr const char* kIsoPicture = "CCYY-MM-DD";
constexpr const char* kTypedPicture = "DD/MM/CCYY";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string without_blanks(std::string_view stored) {
  std::string kept;
  for (char c : stored) {
    if (c != ' ') kept += c;
  }
  return kept;
}

std::string without_trailing_blanks(std::string_view stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return std::string(stored.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool stored_text(const FieldDescriptor& field, std::string_view value, std::string* stored,
                 std::string* problem) {
  std::string bytes;
  if (!utf8_to_cp437(value, &bytes, problem)) return false;
  if (bytes.size() > static_cast<std::size_t>(field.width)) {
    *problem = "longer than " + std::to_string(field.width) + " characters";
    return false;
  }
  *stored = bytes + std::string(field.width - bytes.size(), ' ');
  return true;
}

// An optional sign, digits with at most one point among or after them; the digits after it.
bool number_shape(std::string_view value, int* decimals) {
  std::size_t at = value.size() > 0 && (value[0] == '-' || value[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  *decimals = 0;
  for (; at < value.size(); ++at) {
    if (is_digit(value[at])) {
      digits = true;
      if (point) ++*decimals;
    } else if (value[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool stored_number(const FieldDescriptor& field, std::string_view value, std::string* stored,
                   std::string* problem) {
  int decimals = 0;
  if (!number_shape(value, &decimals)) {
    *problem = "not a number: " + std::string(value);
    return false;
  }
  if (decimals > field.decimals) {
    *problem = std::string(value) + " has more than " + std::to_string(field.decimals) +
               (field.decimals == 1 ? " decimal" : " decimals");
    return false;
  }
  std::string text(value);
  const char* written = double_to_text(text_to_double(text.c_str(), static_cast<int>(text.size())),
                                       field.width, field.decimals);
  if (std::strchr(written, '*') != nullptr) {
    *problem =
        std::string(value) + " does not fit in " + std::to_string(field.width) + " characters";
    return false;
  }
  *stored = written;
  return true;
}

bool stored_date(std::string_view value, std::string* stored, std::string* problem) {
  const char* picture = nullptr;
  if (value.size() == 10 && value[4] == '-' && value[7] == '-') picture = kIsoPicture;
  if (value.size() == 10 && value[2] == '/' && value[5] == '/') picture = kTypedPicture;
  bool digits = picture != nullptr;
  for (std::size_t i = 0; digits && i < value.size(); ++i) {
    if (picture[i] != '-' && picture[i] != '/' && !is_digit(value[i])) digits = false;
  }
  std::string date = digits ? date_from_text(value, picture) : "";
  double number = 0;
  if (!digits || date_to_number(date.c_str(), &number) != 0) {
    *problem = "not a date (YYYY-MM-DD or DD/MM/YYYY): " + std::string(value);
    return false;
  }
  *stored = date;
  return true;
}

}  // namespace

bool blank_value(const FieldDescriptor& field, std::string_view stored) {
  if (field.type == 'N' || field.type == 'F') {
    for (char c : stored) {
      if (is_digit(c)) return false;
    }
    return true;
  }
  return stored.find_first_not_of(' ') == std::string_view::npos;
}

std::string exported_value(const FieldDescriptor& field, std::string_view stored) {
  if ((field.type == 'N' || field.type == 'F' || field.type == 'D') && blank_value(field, stored)) {
    return "";
  }
  if (field.type == 'N' || field.type == 'F') return without_blanks(stored);
  if (field.type == 'D' && stored.size() == kStoredDateLength) {
    if (std::all_of(stored.begin(), stored.end(), is_digit)) {  // the picture's places, at once
      std::string iso(stored.substr(0, 4));
      return iso.append(1, '-').append(stored.substr(4, 2)).append(1, '-').append(stored.substr(6));
    }
    std::string date(stored);
    return date_format(date.c_str(), kIsoPicture);
  }
  return cp437_to_utf8(without_trailing_blanks(stored));
}

bool stored_value(const FieldDescriptor& field, std::string_view value, std::string* stored,
                  std::string* problem) {
  if (value.empty()) {
    *stored = std::string(field.width, ' ');
    return true;
  }
  if (field.type == 'N' || field.type == 'F') return stored_number(field, value, stored, problem);
  if (field.type == 'D') return stored_date(value, stored, problem);
  return stored_text(field, value, stored, problem);
}

}  // namespace cb
