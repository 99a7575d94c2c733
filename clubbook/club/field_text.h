// A field's stored characters as the reports and the grading list print them: the whole width,
// a NUL in a damaged record ending them.
#pragma once

#include <string_view>

#include "clubbook/store/store.h"

namespace cb {

// The views are valid until the next field call.
std::string_view field_chars(FieldRef field);
// field_chars of the field a span was taken from.
std::string_view span_chars(FieldSpan span);

}  // namespace cb
