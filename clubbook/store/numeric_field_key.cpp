/*
 * Matches an index's key expression against its table's field names and returns the matching
 * numeric field's place in the record, or nothing.
 */
#include "clubbook/store/numeric_field_key.h"

#include <cctype>
#include <string>
#include <string_view>

namespace cb {
namespace {

// The expression as a field name is compared: upper case, without surrounding blanks.
std::string name_key(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  // Blank text gives an empty key; substr would throw on npos.
  std::string key =
      first == std::string_view::npos ? "" : std::string(text.substr(first, last - first + 1));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

std::optional<NumericFieldKey> lone_numeric_field(const TableState& t, const IndexState& index) {
  std::string wanted = name_key(index.ndx->header().expression);
  for (const DbfField& f : t.dbf->fields()) {
    if (name_key(std::string_view(f.name, strnlen(f.name, sizeof f.name))) != wanted) continue;
    // NumericFieldKey::of copies width characters into a buffer of kLongestField, so a width of 33
    // would overrun it. The first field of that name decides; later ones are not tried.
    if (f.type != 'N' || f.width < 1 || f.width > NumericFieldKey::kLongestField) break;
    return NumericFieldKey{f.offset, f.width, f.decimals};
  }
  return std::nullopt;
}

}  // namespace cb
