// The text of the manual's topics, one list for each menu.
#pragma once

#include <vector>

#include "userguide/manual.h"

namespace cb {

// Topics A, B, C, D, E, I, M and 2: installing and using the program.
std::vector<Topic> main_menu_topics();
// Topics B to N: the browse and edit screens.
std::vector<Topic> help_menu_topics();

}  // namespace cb
