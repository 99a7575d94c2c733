/*
 * Runs the manual as a loop over two menus: it shows the current menu, reads a choice and lets
 * that choice decide the next screen. A topic returns to the menu it was opened from, and an
 * unknown choice asks a yes-or-no question before leaving. Choices come from the console's input
 * characters, while page prompts and questions take single key presses.
 */
#include "userguide/viewer.h"

#include <cctype>

namespace cb {
namespace {

constexpr int kPageWaitSeconds = 5;

// Returns null when no topic has this choice. The match is exact, so run() raises the choice to
// upper case first.
const Topic* find_topic(const Menu& menu, char choice) {
  for (const Topic& topic : menu.topics) {
    if (topic.choice == choice) return &topic;
  }
  return nullptr;
}

char to_upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

int Viewer::run() {
  Screen screen = Screen::kMainMenu;
  while (screen != Screen::kEnd) {
    const bool on_main = screen == Screen::kMainMenu;
    std::optional<char> choice = read_choice(on_main ? main_menu() : help_menu());
    // With standard input at its end no further choice can come: stop.
    if (!choice) break;
    screen = on_main ? on_main_choice(to_upper(*choice)) : on_help_choice(to_upper(*choice));
  }
  return 0;
}

Viewer::Screen Viewer::on_main_choice(char choice) {
  // Topics are looked up before '1' and 'Z', so a topic given either choice would hide that
  // command.
  if (const Topic* topic = find_topic(main_menu(), choice)) {
    show_topic(*topic);
    return Screen::kMainMenu;
  }
  if (choice == '1') return Screen::kHelpMenu;
  if (choice == 'Z') return Screen::kEnd;
  return ask(kQuitQuestion) ? Screen::kEnd : Screen::kMainMenu;
}

Viewer::Screen Viewer::on_help_choice(char choice) {
  if (const Topic* topic = find_topic(help_menu(), choice)) {
    show_topic(*topic);
    return Screen::kHelpMenu;
  }
  if (choice == 'Z') return Screen::kMainMenu;
  return ask(kReturnQuestion) ? Screen::kMainMenu : Screen::kHelpMenu;
}

std::optional<char> Viewer::read_choice(const Menu& menu) {
  console_.clear_screen();
  for (const std::string& line : menu.lines) console_.show_line(line);
  std::optional<char> choice = console_.read_input_char();
  // Drops the line end after the choice, which would otherwise be read as the next choice. The
  // result is ignored, so a choice at the very end of input still counts.
  if (choice) console_.read_input_char();
  return choice;
}

bool Viewer::ask(const char* question) {
  console_.clear_screen();
  console_.show_text(question);
  int answer = console_.read_key_echoed().code;
  return answer == 'Y' || answer == 'y';
}

void Viewer::show_topic(const Topic& topic) {
  console_.clear_screen();
  for (const Page& page : topic.pages) {
    for (const std::string& line : page) console_.write_page_line(line);
    console_.wait_seconds(kPageWaitSeconds);
    console_.show_line("");
    console_.show_text(kPageEndPrompt);
    console_.read_key();
    // Leaves an empty screen for the next page, since the loop does not clear before writing one.
    console_.clear_screen();
  }
}

}  // namespace cb
