#include "clubbook/club/field_text.h"

#include <algorithm>
#include <cstring>

namespace cb {

namespace {

constexpr int kFieldTextLimit = 256;  // as many characters as field_text would copy

}  // namespace

// Read in the record buffer itself: the report reads every field of every game it prints.
std::string_view field_chars(FieldRef field) {
  return span_chars(field_span(field));
}

std::string_view span_chars(FieldSpan span) {
  if (span.at == nullptr) return {};
  std::size_t width = std::min(span.width, kFieldTextLimit);
  return {span.at, strnlen(span.at, width)};
}

}  // namespace cb
