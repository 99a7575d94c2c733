// The manual as plain text files to print: every page of a menu's topics.
#pragma once

#include <string>

#include "userguide/manual.h"

namespace cb {

// The pages of every topic of the menu in menu order, each page's lines
// ending with a line feed and an empty line after each page.
std::string manual_text(const Menu& menu);

}  // namespace cb
