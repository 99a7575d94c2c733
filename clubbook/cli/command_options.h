// The options record as a command uses it: when CHESS1 holds none, the defaults, said in one
// line on standard error.
#pragma once

#include "clubbook/club/club_options.h"

namespace cb {

ClubOptions options_in_use();

}  // namespace cb
