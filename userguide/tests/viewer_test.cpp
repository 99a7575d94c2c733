/*
 * Runs the Viewer against a scripted console and checks what it did. ScriptedConsole hands out
 * typed characters and key presses from two separate queues and logs each clear, line, text, page
 * line, key and wait in the order they happen. The navigation table reduces that log to the
 * sequence of screens, while the later tests compare the log itself. A case must supply a key for
 * every page prompt and question it meets, but its typed input may run out, which ends the run.
 */
#include "userguide/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb {
namespace {

// A console driven by a script: the text typed on standard input and the
// keys pressed. It records everything the viewer does, and fails the test
// instead of waiting when the viewer asks for a key nobody pressed.
class ScriptedConsole : public Console {
 public:
  ScriptedConsole(std::string input, std::string keys)
      : input_(input.begin(), input.end()), keys_(keys.begin(), keys.end()) {}

  void clear_screen() override { events.push_back("clear"); }
  void show_line(std::string_view text) override { events.push_back("line:" + std::string(text)); }
  void show_text(std::string_view text) override { events.push_back("text:" + std::string(text)); }
  void write_page_line(std::string_view text) override {
    events.push_back("page:" + std::string(text));
  }
  // An empty queue stands for the end of standard input, which the viewer takes as the signal to
  // stop. Reads are not logged.
  std::optional<char> read_input_char() override {
    if (input_.empty()) return std::nullopt;
    char c = input_.front();
    input_.pop_front();
    return c;
  }
  KeyPress read_key() override { return KeyPress{take_key("key"), ""}; }
  KeyPress read_key_echoed() override {
    int code = take_key("echoed key");
    return KeyPress{code, std::string(1, static_cast<char>(code))};
  }
  void wait_seconds(int seconds) override { events.push_back("wait:" + std::to_string(seconds)); }

  // What each cleared screen showed first: "main", "help", "quit?",
  // "return?", or the heading of a page. (A screen cleared twice, after a
  // topic's last page and again for the menu, counts once.)
  std::vector<std::string> screens() const {
    std::vector<std::string> shown;
    // Writing the bound as i + 1 keeps the look at the next event in range and works for an empty
    // log too. A clear with nothing after it gives no screen.
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
      if (events[i] == "clear" && events[i + 1] != "clear") shown.push_back(name_of(events[i + 1]));
    }
    return shown;
  }

  std::vector<std::string> events;

 private:
  static std::string name_of(const std::string& event) {
    // The space after the colon belongs to the menu's first line; the logged prefix is just
    // "line:".
    if (event == "line: Korvane v3") return "main";
    if (event == "line:Help Menu.. Editing and using browse facility") return "help";
    if (event == std::string("text:") + kQuitQuestion) return "quit?";
    if (event == std::string("text:") + kReturnQuestion) return "return?";
    if (event.rfind("page:", 0) == 0) return event.substr(5);
    return event;
  }

  // Both kinds of key come from the same queue, so a script lists them in the order they are asked
  // for. The log prefix tells whether the viewer asked for an echoed key or a silent one.
  int take_key(const char* what) {
    if (keys_.empty()) throw std::runtime_error(std::string("no ") + what + " was pressed");
    char key = keys_.front();
    keys_.pop_front();
    // The conversion to string makes this compare the text rather than the addresses of two
    // literals.
    events.push_back(std::string(what == std::string("key") ? "key:" : "echo:") + key);
    return static_cast<unsigned char>(key);
  }

  std::deque<char> input_;
  std::deque<char> keys_;
};

struct ScriptedRun {
  const char* name;
  std::string input;
  std::string keys;
  std::vector<std::string> screens;
};

// GoogleTest calls this to print a parameter, so a failure shows the case's name instead of its
// raw contents.
void PrintTo(const ScriptedRun& run, std::ostream* out) {
  *out << run.name;
}

const std::string kInstalling1 = "A) INSTALLING";
const std::string kInstalling2 = "A) Installing continued";
const std::string kInstalling3 = "A) Introduction continued";

class ViewerRuns : public testing::TestWithParam<ScriptedRun> {};

TEST_P(ViewerRuns, FollowsTheNavigationTable) {
  const ScriptedRun& run = GetParam();
  ScriptedConsole console(run.input, run.keys);
  EXPECT_EQ(Viewer(console).run(), 0);
  EXPECT_EQ(console.screens(), run.screens);
}

// The second field is typed input and the third is keys, one for each page shown and each
// question. In "help_b_is_not_main_b" the keys are "123456" because topic B has five pages in the
// help menu and one in the main menu. Each choice is followed by a character that the viewer
// drops, normally the line end.
INSTANTIATE_TEST_SUITE_P(
    Navigation, ViewerRuns,
    testing::Values(
        ScriptedRun{"z_ends_at_once", "z\n", "", {"main"}},
        ScriptedRun{"upper_case_z_ends_too", "Z\n", "", {"main"}},
        ScriptedRun{
            "topic_then_main_menu", "e\nz\n", " ", {"main", "When to delete records.", "main"}},
        ScriptedRun{"lower_case_a_opens_installing",
                    "a\nz\n",
                    "xyz",
                    {"main", kInstalling1, kInstalling2, kInstalling3, "main"}},
        ScriptedRun{"topic_2_from_main_menu",
                    "2\nZ\n",
                    "..",
                    {"main", "The main input screen allows you to enter most forms of data",
                     "NOTES ON GRADING", "main"}},
        ScriptedRun{"other_choice_asks_quit_and_y_ends", "x\n", "y", {"main", "quit?"}},
        ScriptedRun{"capital_y_ends_too", "q\n", "Y", {"main", "quit?"}},
        ScriptedRun{"n_at_quit_goes_back", "x\nz\n", "n", {"main", "quit?", "main"}},
        ScriptedRun{"one_opens_help_and_z_returns", "1\nz\nz\n", "", {"main", "help", "main"}},
        ScriptedRun{"help_topic_then_help_menu",
                    "1\nk\nz\nz\n",
                    " ",
                    {"main", "help", "K) Edit/Browse Switch >>", "help", "main"}},
        ScriptedRun{
            "help_b_is_not_main_b",
            "1\nb\nz\nb\nz\n",
            "123456",
            {"main", "help", "B)   Introduction", "B) continued ---   Basic Terms and Operations",
             "B) Continued ---   Index File  >>", "B) Continued  --- Menu >>",
             "B) Continued --- Escape Key  >>", "help", "main", "INTRODUCTION", "main"}},
        ScriptedRun{"other_help_choice_asks_return_and_y_returns",
                    "1\nq\nz\n",
                    "y",
                    {"main", "help", "return?", "main"}},
        ScriptedRun{"other_key_at_return_stays_in_help",
                    "1\nq\nz\nz\n",
                    "n",
                    {"main", "help", "return?", "help", "main"}},
        ScriptedRun{
            "one_at_help_menu_asks_return", "1\n1\nz\n", "Y", {"main", "help", "return?", "main"}},
        ScriptedRun{"moves_do_not_nest",
                    "1\nz\n1\nz\n1\nz\nz\n",
                    "",
                    {"main", "help", "main", "help", "main", "help", "main"}},
        // The second typed character is dropped; the end of the line is
        // then the next choice, which asks the quit question.
        ScriptedRun{"ab_opens_a_then_quit_question",
                    "ab\nz\n",
                    "...y",
                    {"main", kInstalling1, kInstalling2, kInstalling3, "main", "quit?"}},
        // Return alone: the end of line is the choice, and the first
        // character of the next line is dropped.
        ScriptedRun{"return_alone_drops_next_lines_first_character",
                    "\nxz\n",
                    "n",
                    {"main", "quit?", "main"}},
        ScriptedRun{"end_of_input_ends", "", "", {"main"}}),
    [](const testing::TestParamInfo<ScriptedRun>& info) { return std::string(info.param.name); });

TEST(Viewer, ThirdTypedCharacterIsTheNextChoice) {
  // 'e' is the choice and 'x' is dropped; 'z' is then the next choice.
  ScriptedConsole console("exz\n", " ");
  EXPECT_EQ(Viewer(console).run(), 0);
  EXPECT_EQ(console.screens(),
            (std::vector<std::string>{"main", "When to delete records.", "main"}));
}

// The events one topic must cause, from the clear before its first page to the clear after its
// last. Every page ends with the wait, an empty line, the prompt and one '.' key, in that order.
std::vector<std::string> expected_topic_events(const Topic& topic) {
  std::vector<std::string> events = {"clear"};
  for (const Page& page : topic.pages) {
    for (const std::string& line : page) events.push_back("page:" + line);
    events.insert(events.end(),
                  {"wait:5", "line:", std::string("text:") + kPageEndPrompt, "key:.", "clear"});
  }
  return events;
}

void expect_topics_shown_page_by_page(const Menu& menu, const std::string& open_menu) {
  for (const Topic& topic : menu.topics) {
    std::string choice(1, topic.choice);
    // For the help menu the input becomes, for example, "1\nB\n": open help, then choose B. The
    // input ends after the topic, which stops the viewer at the next menu, and there is one '.'
    // for each page.
    ScriptedConsole console(open_menu + choice + "\n", std::string(topic.pages.size(), '.'));
    Viewer(console).run();
    std::vector<std::string> expected = expected_topic_events(topic);
    // Menu lines are logged as "line:", so this cannot stop at a menu entry with the same words as
    // the heading.
    auto start =
        std::find(console.events.begin(), console.events.end(), "page:" + topic.pages[0][0]);
    ASSERT_NE(start, console.events.end()) << "topic " << choice;
    --start;  // the clear before the first page
    // Makes sure that the log is long enough before a range of that length is taken from it.
    ASSERT_GE(console.events.end() - start, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<long>(expected.size())), expected)
        << "topic " << choice;
  }
}

TEST(Viewer, EveryTopicShowsItsPagesWithWaitAndPrompt) {
  expect_topics_shown_page_by_page(main_menu(), "");
  // The "1\n" typed first opens the help menu, where the choice is then read.
  expect_topics_shown_page_by_page(help_menu(), "1\n");
}

TEST(Viewer, MenusAreShownLineByLineAfterAClear) {
  ScriptedConsole console("1\nz\nz\n", "");
  Viewer(console).run();
  std::vector<std::string> expected;
  for (const Menu* menu : {&main_menu(), &help_menu(), &main_menu()}) {
    expected.push_back("clear");
    for (const std::string& line : menu->lines) expected.push_back("line:" + line);
  }
  // The whole log is compared, so any wait, prompt or extra clear between the menus would fail.
  EXPECT_EQ(console.events, expected);
}

TEST(Viewer, QuestionIsAnsweredByOneEchoedKey) {
  ScriptedConsole console("?\n", "n");
  Viewer(console).run();
  // These events must directly follow one another. The last two show that 'n' leads straight back
  // to the main menu, with no further key asked for.
  const std::vector<std::string> question = {"clear", std::string("text:") + kQuitQuestion,
                                             "echo:n", "clear", "line: Korvane v3"};
  EXPECT_NE(
      std::search(console.events.begin(), console.events.end(), question.begin(), question.end()),
      console.events.end());
}

}  // namespace
}  // namespace cb
