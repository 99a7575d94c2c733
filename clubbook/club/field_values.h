// A field's stored characters and the text the exports write for them, both ways: character
// fields without their trailing blanks in UTF-8, numbers as their stored text without blanks,
// dates as YYYY-MM-DD; empty for a blank number or date.
#pragma once

#include <string>
#include <string_view>

#include "clubbook/store/store.h"

namespace cb {

// The exported text of a field's stored characters.
std::string exported_value(const FieldDescriptor& field, std::string_view stored);

// Whether a field's stored characters hold no digit (a blank number), or are blank (a date).
bool blank_value(const FieldDescriptor& field, std::string_view stored);

// A value as the exports write it (a date also as DD/MM/YYYY) to the field's stored characters
// (exactly its width). On a value that the field cannot hold, false with *problem saying why
// ("longer than 15 characters", "not a number: 1x").
bool stored_value(const FieldDescriptor& field, std::string_view value, std::string* stored,
                  std::string* problem);

}  // namespace cb
