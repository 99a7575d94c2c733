// Fuzz targets for the conversions that write the shared conversion buffer: date_format and
// date_from_text with any stored date, typed text and picture, and double_to_text with any
// value, width and decimals. Besides the sanitizers' checks, each target checks the shape of what
// it returns.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "clubbook/expr/convert.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace cb {
namespace {

// Reads the fixed-size head of the input; the rest is left in data and size.
template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  std::size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

void shape_fault() {
  fuzz_fault("the result has the wrong shape");
}

// Whether the value, rounded by the C library, has room in the places: its integer part
// (with its sign) in the places before the point, where a lone 0 may be left out.
bool fits(double value, int places, int decimals) {
  if (!std::isfinite(value)) return false;
  int shown_decimals = 0;
  int integer_places = places;
  if (decimals > 0) {
    shown_decimals = std::min({decimals, 15, places - 1});
    integer_places = places - shown_decimals - 1;
  }
  char rounded[400];
  std::snprintf(rounded, sizeof rounded, "%.*f", shown_decimals, value);
  std::string_view integer_part(rounded, std::strcspn(rounded, "."));
  if (value == 0) integer_part = "0";  // -0 shows no sign
  int needed = static_cast<int>(integer_part.size());
  if (integer_part == "0" || integer_part == "-0") --needed;
  return needed <= integer_places;
}

}  // namespace

int fuzz_date_format(const std::uint8_t* data, std::size_t size) {
  fuzz_record_errors();
  constexpr std::size_t kBufferTextMax = kConversionBufferSize - 1;
  char stored[kStoredDateLength];
  std::memset(stored, ' ', sizeof stored);
  std::size_t n = size < sizeof stored ? size : sizeof stored;
  std::memcpy(stored, data, n);
  std::string_view picture(reinterpret_cast<const char*>(data + n), size - n);
  // The picture as the caller's terminated text would end it.
  std::size_t shown = picture.find('\0');
  if (shown == std::string_view::npos) shown = picture.size();
  if (shown > static_cast<std::size_t>(kBufferTextMax)) shown = kBufferTextMax;

  const char* text = date_format(stored, picture);
  if (std::strlen(text) > shown) shape_fault();
  for (std::size_t i = 0; i < shown; ++i) {
    char p = picture[i];
    bool replaced = p == 'C' || p == 'Y' || p == 'M' || p == 'D';
    if (!replaced && text[i] != p) shape_fault();
  }
  return 0;
}

int fuzz_date_from_text(const std::uint8_t* data, std::size_t size) {
  fuzz_record_errors();
  auto typed_length = take<std::uint8_t>(data, size);
  std::size_t n = typed_length < size ? typed_length : size;
  std::string_view typed(reinterpret_cast<const char*>(data), n);
  std::string_view picture(reinterpret_cast<const char*>(data + n), size - n);

  const char* stored = date_from_text(typed, picture);
  if (std::strlen(stored) != static_cast<std::size_t>(kStoredDateLength)) shape_fault();
  if (std::memcmp(stored, "        ", kStoredDateLength) != 0) {
    for (int i = 0; i < kStoredDateLength; ++i) {
      if (stored[i] == ' ') shape_fault();
    }
  }
  double number = 0;
  date_to_number(stored, &number);
  return 0;
}

int fuzz_double_to_text(const std::uint8_t* data, std::size_t size) {
  fuzz_record_errors();
  auto value = take<double>(data, size);
  auto width = take<std::int32_t>(data, size);
  auto decimals = take<std::int32_t>(data, size);
  // Half the inputs with the widths and decimals the callers use.
  if (take<std::uint8_t>(data, size) & 1) {
    width = static_cast<std::int16_t>(width % 200);
    decimals = static_cast<std::int16_t>(decimals % 25);
  }

  const char* text = double_to_text(value, width, decimals);
  std::int64_t places = width < 0 ? -static_cast<std::int64_t>(width) : width;
  if (places > 128) places = 128;
  if (static_cast<std::int64_t>(std::strlen(text)) != places) shape_fault();
  if (places == 0) return 0;
  if ((text[0] == '*') != !fits(value, static_cast<int>(places), decimals)) shape_fault();
  if (text[0] == '*') return 0;
  // What is shown reads back as the value rounded to the decimals shown.
  const char* point = std::strchr(text, '.');
  int shown_decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
  double read_back = std::strtod(text, nullptr);
  double tolerance = 0.5 * std::pow(10.0, -shown_decimals) + std::fabs(value) * 1e-15;
  if (std::isfinite(value) && !(std::fabs(read_back - value) <= tolerance)) shape_fault();
  return 0;
}

}  // namespace cb
