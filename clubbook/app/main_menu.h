// The main menu: the hub from which every action starts and to which it comes back.
#pragma once

namespace cb {

// A menu action: takes no argument; its result is not used (the menu is built anew after it).
using MainMenuAction = int (*)();

// The actions of the menu's items, in screen order; tests put their own in place.
struct MainMenuActions {
  MainMenuAction options_browse;
  MainMenuAction club_games_browse;
  MainMenuAction personal_games_browse;
  MainMenuAction club_analysis_report;
  MainMenuAction club_summary_report;
  MainMenuAction personal_analysis_report;
  MainMenuAction personal_summary_report;
  MainMenuAction reindex_all;
  MainMenuAction quit_program;
};

// The program's own actions.
MainMenuActions main_menu_actions();

// Builds the main menu and runs it; after each chosen action it is built and run afresh. When
// the menu is left with Esc or Ctrl-C the tables are closed and the program ends with code 0.
[[noreturn]] void main_menu();
[[noreturn]] void main_menu(const MainMenuActions& actions);

// Builds the menu once and runs it: the result of the run (negative after an action, else the
// exit key that left it). Used by main_menu and by tests.
int main_menu_run_once(const MainMenuActions& actions);

// Forgets the menu's windows of an earlier window table (tests start each case from here).
void main_menu_reset();

// The action protocol: an action first takes the menu (the current window) off the screen and
// frees it, and at its end does the same with the window it worked in.
void take_off_current_window();

// Rebuilds every index file of the three tables, saying which table comes next.
int reindex_all();
// Clears the screen, closes the tables and ends the program with code 0.
[[noreturn]] int quit_program();

}  // namespace cb
