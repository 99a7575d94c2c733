// The real terminal, through ncursesw on /dev/tty (so standard output can be redirected).
#pragma once

#include <memory>

#include "clubbook/platform/backend.h"

namespace cb {

// Creates the terminal backend; throws std::runtime_error when there is no usable terminal.
std::unique_ptr<Backend> make_terminal_backend();

}  // namespace cb
