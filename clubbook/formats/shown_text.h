// Text quoted from a file in a message, made safe for a terminal: a control character (C0, DEL
// and the C1 range) and a byte that begins no UTF-8 character are written as \xNN, so that an
// escape sequence in a file is shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace cb {

std::string shown_text(std::string_view text);

}  // namespace cb
