/*
 * Turns stored names, dates and optional numbers into the text or JSON values that listings print.
 */
#include "clubbook/cli/listing_text.h"

#include "clubbook/platform/cp437.h"

namespace cb {

std::string display_name(std::string_view stored) {
  // For a name that is all blanks the search gives npos, and the result is empty.
  std::size_t end = stored.find_last_not_of(' ');
  return cp437_to_utf8(std::string(stored.substr(0, end == std::string_view::npos ? 0 : end + 1)));
}

std::string padded_name(std::string_view stored, std::size_t width) {
  std::string name = display_name(stored);
  std::size_t characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: of C3 A9 only C3 counts.
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
  if (characters < width) name.append(width - characters, ' ');
  return name;
}

std::string iso_date(std::string_view stored) {
  std::string text(stored.substr(0, 4));
  // 20240315 gives 2024, then -03, then -15; 202403 stops after -03.
  for (std::size_t at = 4; at + 2 <= stored.size(); at += 2) {
    text += '-';
    text += stored.substr(at, 2);
  }
  return text;
}

std::string number_or_empty(const std::optional<long>& value) {
  return value ? std::to_string(*value) : "";
}

nlohmann::ordered_json number_or_null(const std::optional<long>& value) {
  if (!value) return nullptr;
  return *value;
}

nlohmann::ordered_json date_or_null(const std::optional<std::string>& stored) {
  if (!stored) return nullptr;
  return iso_date(*stored);
}

}  // namespace cb
