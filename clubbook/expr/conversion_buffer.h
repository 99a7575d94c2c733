// The one static area that date_format, date_from_text and double_to_text return their text
// in; each call overwrites what the previous one left.
#pragma once

#include "clubbook/expr/convert.h"

namespace cb {

char* conversion_buffer();

}  // namespace cb
