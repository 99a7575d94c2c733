/*
 * Flattens a menu's topics into one string; the menu's own screen lines are left out.
 */
#include "userguide/manual_text.h"

namespace cb {

std::string manual_text(const Menu& menu) {
  std::string text;
  for (const Topic& topic : menu.topics) {
    for (const Page& page : topic.pages) {
      for (const std::string& line : page) text += line + '\n';
      text += '\n';
    }
  }
  return text;
}

}  // namespace cb
