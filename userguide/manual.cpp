/*
 * Turns the manual's texts into menus that the rest of the program can read. A block of text is
 * split into a page of lines, pages are gathered under a menu key, and each menu joins its screen
 * lines to its topics. Both menus are built on first use and then shared by reference.
 */
#include "userguide/manual.h"

#include <string_view>

#include "userguide/manual_pages.h"

namespace cb {

const char* const kPageEndPrompt = " << Press a key to continue or Prtsc to print page  >>";
const char* const kQuitQuestion = "Do you want to quit program Y or N  ?";
const char* const kReturnQuestion = "Do you want to return to main menu Y or N ?";

Page page_from_text(const char* text) {
  Page lines;
  std::string_view rest = text;
  // Only one line feed goes, the one before the closing bracket, so "a\nb\n" gives two lines and
  // not a third, empty one. An empty text still gives one empty line.
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  for (;;) {
    std::size_t end = rest.find('\n');
    // On the last line end is npos, and substr then takes all that remains.
    lines.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) return lines;
    rest.remove_prefix(end + 1);
  }
}

Topic make_topic(char choice, std::initializer_list<const char*> pages) {
  Topic topic{choice, {}};
  for (const char* text : pages) topic.pages.push_back(page_from_text(text));
  return topic;
}

const Menu& main_menu() {
  // Static, so the returned reference stays valid after the call.
  static const Menu menu{
      {
          " Korvane v3",
          "A) Installing",
          "B) Introduction",
          "C) Reports",
          "D) Examples on Disk",
          "E) When to delete records",
          "I) Indexes & Reindexing Data",
          "M) Whats on the disk",
          "Z) Quit",
          "1) Entering & Browsing Data (Separate help menu & screens)",
          "2) Entering Results",
          "NB. You can print out the help pages by using the PrtSc key",
          "Enter  key and return.",
      },
      main_menu_topics(),
  };
  return menu;
}

const Menu& help_menu() {
  static const Menu menu{
      {
          "Help Menu.. Editing and using browse facility",
          "B) Introduction",
          "C) Entry Areas",
          "D) Menu Selections",
          "E) Scrolling",
          "F) Help",
          "G) Modify Menu",
          "H) Add Menu",
          "I) Position Menu",
          "J) Find Menu",
          "K) Edit/Browse Switch",
          "L) Exiting Browse",
          "M) Error Messages",
          "N) Summary of Commands",
          "Z) Return to main menu",
          "NB. You can print out the help pages by using the PrtSc key",
          "Enter  key and return.",
      },
      help_menu_topics(),
  };
  return menu;
}

}  // namespace cb
