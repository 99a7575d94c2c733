// The manual viewer: moves between the two menus, shows topics page by page
// and asks the quit and return questions.
#pragma once

#include "userguide/console.h"
#include "userguide/manual.h"

namespace cb {

class Viewer {
 public:
  explicit Viewer(Console& console) : console_(console) {}

  // Runs from the main menu until the user ends the program; returns the exit code.
  int run();

 private:
  enum class Screen { kMainMenu, kHelpMenu, kEnd };

  Screen on_main_choice(char choice);
  Screen on_help_choice(char choice);
  // Shows the menu and reads a choice: the first character of the typed line;
  // the character after it is dropped. Nothing once standard input has ended.
  std::optional<char> read_choice(const Menu& menu);
  bool ask(const char* question);
  void show_topic(const Topic& topic);

  Console& console_;
};

}  // namespace cb
