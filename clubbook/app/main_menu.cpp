#include "clubbook/app/main_menu.h"

#include "clubbook/app/entry_actions.h"
#include "clubbook/app/report_actions.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_reindex.h"
#include "clubbook/club/notice.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

constexpr const char* kTitle = " Korvane v3a -  Menu -  ";
constexpr int kTitleAttribute = 15;
// Double horizontal lines, single vertical lines and the corners that join them.
constexpr FrameChars kMenuFrame = {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
constexpr int kFrameAttribute = 7;
constexpr int kFrameTop = 2;
constexpr int kFrameLeft = 20;
constexpr const char* kFullAnalysis = "Print Report for full analysis";
constexpr const char* kBackupReminder =
    "......................Remember to make a backup copy of your data today!";

// An action's result that leaves the menu so that it is built anew.
constexpr int kRebuildMenu = -1;

struct Item {
  const char* text;
  MainMenuAction MainMenuActions::*action;  // null: a line that cannot be highlighted
  const char* message;
};

constexpr Item kItems[] = {
    {kNoticeLine, nullptr, nullptr},
    {"Use cursor keys and press enter", nullptr, nullptr},
    {"", nullptr, nullptr},
    {"Enter or Browse:-", nullptr, nullptr},
    {"Options                        ", &MainMenuActions::options_browse, nullptr},
    {"Chess Club games               ", &MainMenuActions::club_games_browse, nullptr},
    {"Personal Games                 ", &MainMenuActions::personal_games_browse, nullptr},
    {"", nullptr, nullptr},
    {"Reports:-", nullptr, nullptr},
    {"Chess Club Games Analysis      ", &MainMenuActions::club_analysis_report, kFullAnalysis},
    {"Chess Club Games Summary       ", &MainMenuActions::club_summary_report, nullptr},
    {"Personal Games Analysis        ", &MainMenuActions::personal_analysis_report, kFullAnalysis},
    {"Personal Games Summary         ", &MainMenuActions::personal_summary_report, nullptr},
    {"", nullptr, nullptr},
    {"Other:-", nullptr, nullptr},
    {"Reindex Database               ", &MainMenuActions::reindex_all, nullptr},
    {"Quit                           ", &MainMenuActions::quit_program, kBackupReminder},
};

void add_item(const Item& item, const MainMenuActions& actions) {
  int ref = menu_add_item(item.text);
  if (!item.action) {
    menu_item_skip(ref, 1);
    return;
  }
  menu_item_keys(static_cast<unsigned char>(item.text[0]), 0, 0);
  if (item.message) menu_item_message(item.message);
  MainMenuAction action = actions.*item.action;
  menu_item_action([action](int) {
    action();
    return kRebuildMenu;
  });
}

// The background of the last build: freed when the menu is built again, so that the window
// table does not fill up with one background per action.
int g_background = -1;

constexpr int kBackgroundTop = 1;
constexpr int kBackgroundLeft = 1;
constexpr int kBackgroundBottom = 22;
constexpr int kBackgroundRight = 78;

// The reference still names that background (the window table may have been started anew).
bool background_still_defined() {
  const Window* w = window_record(g_background);
  return w && g_background != window_full_screen() && !w->frame && w->top == kBackgroundTop &&
         w->left == kBackgroundLeft && w->height == kBackgroundBottom - kBackgroundTop + 1 &&
         w->width == kBackgroundRight - kBackgroundLeft + 1;
}

void show_background() {
  if (background_still_defined()) {
    window_deactivate(g_background);
    window_close(g_background);
  }
  int background =
      window_define(kBackgroundTop, kBackgroundLeft, kBackgroundBottom, kBackgroundRight);
  g_background = background;
  window_clear(-1);
  window_place_cursor(-1, -1);
  window_activate(background);
}

int build_menu(const MainMenuActions& actions) {
  int menu = window_define(-1, -1, -1, -1);
  window_title(0, -1, kTitle, kTitleAttribute);
  for (const Item& item : kItems) add_item(item, actions);
  n4calc(menu, kFrameTop, kFrameLeft);
  window_select(menu);
  window_frame(kMenuFrame, kFrameAttribute);
  return menu;
}

// The menu window while its menu runs. An action takes it off the screen at once, but its
// record is freed only when menu_run has returned: the running menu still reads its items.
int g_running_menu = -1;

// Marks the menu as running for its lifetime, also when the program ends inside an action.
class RunningMenu {
 public:
  explicit RunningMenu(int menu) { g_running_menu = menu; }
  ~RunningMenu() { g_running_menu = -1; }
  RunningMenu(const RunningMenu&) = delete;
  RunningMenu& operator=(const RunningMenu&) = delete;
};

}  // namespace

void take_off_current_window() {
  // By reference: taking a window off makes the window below it current.
  int window = window_current();
  window_deactivate(window);
  if (window != g_running_menu) window_close(window);
}

void main_menu_reset() {
  g_background = -1;
  g_running_menu = -1;
}

MainMenuActions main_menu_actions() {
  return {options_browse,          club_games_browse,   personal_games_browse,
          club_analysis_report,    club_summary_report, personal_analysis_report,
          personal_summary_report, reindex_all,         quit_program};
}

int main_menu_run_once(const MainMenuActions& actions) {
  show_background();
  int menu = build_menu(actions);
  int result;
  {
    RunningMenu running(menu);
    result = menu_run(menu);
  }
  if (result < 0 && window_record(menu)) {
    window_deactivate(menu);
    window_close(menu);
  }
  return result;
}

void main_menu(const MainMenuActions& actions) {
  while (main_menu_run_once(actions) < 0) {
  }
  close_all();
  screen_exit(0);
}

void main_menu() {
  main_menu(main_menu_actions());
}

int reindex_all() {
  window_clear(-1);
  ReindexProgress progress;
  progress.before_table = [](int table) {
    window_write_string(window_row() + 2, 1,
                        table == 1 ? "Reindexing Chess Club please wait"
                                   : "Reindexing  Personal Games  please wait");
    platform_flush();
  };
  club_reindex(progress);
  take_off_current_window();
  return 0;
}

int quit_program() {
  window_clear(-1);
  close_all();
  platform_exit(0);
}

}  // namespace cb
