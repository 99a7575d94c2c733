// The manual's contents: the two menus, their topics and the topics' pages.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace cb {

using Page = std::vector<std::string>;

struct Topic {
  char choice;  // the menu key that opens it, upper case
  std::vector<Page> pages;
};

struct Menu {
  std::vector<std::string> lines;  // as shown, one per screen line
  std::vector<Topic> topics;
};

// The main menu with its topics A, B, C, D, E, I, M and 2.
const Menu& main_menu();
// The help menu on the browse and edit screens, with its topics B to N.
const Menu& help_menu();

// Written after each page: an empty line, then the prompt.
extern const char* const kPageEndPrompt;
extern const char* const kQuitQuestion;
extern const char* const kReturnQuestion;

// Splits a block of text into its lines.
Page page_from_text(const char* text);
// A topic whose pages are given as blocks of text.
Topic make_topic(char choice, std::initializer_list<const char*> pages);

}  // namespace cb
