/*
 * Checks the text of the main and help menus and their pages against what a screen can hold and
 * against wording written out here. The tests reach a page by menu, choice letter and zero-based
 * page number through topic_of(), or walk every page through all_pages(). Some compare whole
 * lines, some look for a phrase within a line, and expect_rows() checks two-column tables. An edit
 * to a page, even to its spacing or line order, can therefore need a matching edit here.
 */
#include "userguide/manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace cb {
namespace {

constexpr std::size_t kMaxPageLines = 22;  // with the empty line and the prompt: 24 rows
constexpr std::size_t kMaxColumns = 80;

// Returns a reference into the menu, so the menu must outlive the result. An unknown choice
// throws, which fails the test that asked, rather than giving a null that each caller would have
// to check.
const Topic& topic_of(const Menu& menu, char choice) {
  auto found = std::find_if(menu.topics.begin(), menu.topics.end(),
                            [choice](const Topic& topic) { return topic.choice == choice; });
  if (found == menu.topics.end()) throw std::out_of_range(std::string("no topic ") + choice);
  return *found;
}

// Collects pointers, not copies, main menu first and then help. They point into the menus' own
// page lists, so they hold only as long as those lists stay unchanged.
std::vector<const Page*> all_pages() {
  std::vector<const Page*> pages;
  for (const Menu* menu : {&main_menu(), &help_menu()}) {
    for (const Topic& topic : menu->topics) {
      for (const Page& page : topic.pages) pages.push_back(&page);
    }
  }
  return pages;
}

TEST(Manual, EveryPageFitsOneScreenWithThePrompt) {
  std::vector<const Page*> pages = all_pages();
  // The main menu has 14 pages and the help menu 22. A page added or removed must be counted here
  // and listed in TopicsHaveTheirPagesInOrder.
  ASSERT_EQ(pages.size(), 36u);
  for (const Page* page : pages) {
    // The heading is the page's first line, so a page needs at least one line. It serves here to
    // name the page in failure messages.
    const std::string& heading = page->front();
    EXPECT_LE(page->size(), kMaxPageLines) << heading;
    for (const std::string& line : *page) {
      EXPECT_LE(line.size(), kMaxColumns) << heading << ": " << line;
      // Only the characters from space to '~' pass. Tabs and bytes outside ASCII would make the
      // line's size differ from the number of columns it fills, and the width check above relies
      // on the two being equal.
      EXPECT_TRUE(
          std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; }))
          << heading << ": " << line;
    }
  }
}

// One topic's expected page headings. The flag picks the menu, which is needed because letters
// such as B, C and D name a topic in both menus.
struct Heading {
  bool help;
  char choice;
  std::vector<std::string> headings;  // one per page, in order
};

TEST(Manual, TopicsHaveTheirPagesInOrder) {
  const std::vector<Heading> expected = {
      {false, 'A', {"A) INSTALLING", "A) Installing continued", "A) Introduction continued"}},
      {false, 'B', {"INTRODUCTION"}},
      {false, 'C', {"Reports", "Reports", "Memory needs."}},
      {false, 'D', {"EXAMPLES"}},
      {false, 'E', {"When to delete records."}},
      {false, 'I', {"Indexes & Reindexing data"}},
      {false,
       'M',
       {"The following files should be on the disks supplied:-",
        "The following files should be on the disks supplied:-"}},
      {false,
       '2',
       {"The main input screen allows you to enter most forms of data", "NOTES ON GRADING"}},
      {true,
       'B',
       {"B)   Introduction", "B) continued ---   Basic Terms and Operations",
        "B) Continued ---   Index File  >>", "B) Continued  --- Menu >>",
        "B) Continued --- Escape Key  >>"}},
      {true, 'C', {"C)  --  Entry Areas >>", " C) Continued"}},
      {true, 'D', {"D)  ---  Menu Selections  >>"}},
      {true, 'E', {"E) -- Scrolling  >>"}},
      {true, 'F', {"F) -- Help (Press H)"}},
      {true, 'G', {"G) -- Modify Menu  >>"}},
      {true, 'H', {"H) -- Add Blank (Press A)"}},
      {true, 'I', {"I) -- Position Menu  >>", "I) continued  ---- Top (Press T)"}},
      {true,
       'J',
       {"J)  --  Find Menu  >>",
        "J) continued --   After the Find command is completed, the found record",
        "J) continued --      Example Menu Contents:"}},
      {true, 'K', {"K) Edit/Browse Switch >>"}},
      {true, 'L', {"L) Exiting Browse  >>"}},
      {true, 'M', {"M)  Error Messages"}},
      {true, 'N', {"N)  Summary of Commands >>", " N ) continued"}},
  };
  // The loop below only finds topics that are listed in the table. These two counts catch a topic
  // that is in a menu but not in the table: 8 entries are for the main menu and 13 for help.
  EXPECT_EQ(main_menu().topics.size(), 8u);
  EXPECT_EQ(help_menu().topics.size(), 13u);
  for (const Heading& topic : expected) {
    const Topic& shown = topic_of(topic.help ? help_menu() : main_menu(), topic.choice);
    std::vector<std::string> headings;
    for (const Page& page : shown.pages) headings.push_back(page.front());
    // Comparing whole lists checks the number of pages and their order as well as the headings
    // themselves.
    EXPECT_EQ(headings, topic.headings) << (topic.help ? "help " : "main ") << topic.choice;
  }
}

// The pairs are a main menu choice and a zero-based page number, so {'2', 1} is the second page of
// topic 2.
TEST(Manual, UnderlinedHeadingsHaveALineOfDashes) {
  const std::vector<std::pair<char, std::size_t>> underlined = {
      {'B', 0}, {'C', 0}, {'C', 1}, {'C', 2}, {'D', 0}, {'E', 0}, {'I', 0}, {'2', 1}};
  for (auto [choice, page_index] : underlined) {
    const Page& page = topic_of(main_menu(), choice).pages[page_index];
    // Stops the test before page[1] is read on a page that has only a heading.
    ASSERT_GE(page.size(), 2u);
    // The dashes must be exactly as many as the heading has characters: "EXAMPLES" needs 8 of
    // them.
    EXPECT_EQ(page[1], std::string(page[0].size(), '-')) << page[0];
  }
  const Page& installing = topic_of(main_menu(), 'A').pages[0];
  const std::string backup = "PLEASE MAKE A WORKING BACKUP OF THIS DISK BEFORE TRYING OUT PROGRAM";
  // This compares whole lines, so the sentence must fill a line by itself, without indentation or
  // text after it.
  auto line = std::find(installing.begin(), installing.end(), backup);
  ASSERT_NE(line, installing.end());
  EXPECT_EQ(*(line + 1), std::string(backup.size(), '='));
}

// A line that must appear by itself on the given page. The page number counts from zero, and the
// failure message adds one to it.
struct Quoted {
  bool help;
  char choice;
  std::size_t page;
  std::string line;
};

TEST(Manual, QuotedLinesStandOnTheirOwn) {
  const std::vector<Quoted> quoted = {
      {false, 'A', 0, "files = 20"},
      {false, 'A', 0, "buffers = 20"},
      {false, 'A', 0, "country = 044"},
      {false, 'A', 0, "stacks = 64,128"},
      {false, 'A', 1, "Notes for Hard Disk Systems"},
      {false, 'C', 1, "If Reports do not work"},
      {false, 'M', 1, "There are also unused database and index files in the spare directory"},
      {false, '2', 0, "             ENTERING CHESS CLUB RESULTS  NOTES >>"},
      {false, '2', 0, "             ENTERING PERSONAL CHESS GAMES RESULTS  NOTES >>"},
      {false, '2', 1, "ERRORS on entering results."},
      {true, 'B', 0, "Manual Conventions"},
      {true, 'B', 1, " FILE  >>"},
      {true, 'B', 1, "Database  >>"},
      {true, 'B', 1, "Record   >>"},
      {true, 'B', 2, "Window  >>"},
      {true, 'B', 2, "Current Record >>"},
      {true, 'B', 3, "Entry Area  >>"},
      {true, 'B', 3, "Command Entry  >>"},
      {true, 'B', 4, "BROWSE REFERENCE  >>"},
      {true, 'G', 0, "Modify Record (Press M)"},
      {true, 'G', 0, "Delete Record (Press D)"},
      {true, 'G', 0, "Undelete Record (Press U)"},
      {true, 'H', 0, "Add Copy (Press C)"},
      {true, 'I', 0, "Record (Press R)"},
      {true, 'I', 1, "Bottom (Press B)"},
      {true, 'J', 0, "Find (Press F)"},
      {true, 'J', 1, "Select Record Ordering Index (Press S)"},
      {true, 'J', 2, "1.   Record Number Ordering"},
      {true, 'J', 2, "2.   NAME.NDX"},
      {true, 'M', 0, "1.  120  Opening File"},
      {true, 'M', 0, "2.  Illegal Date"},
      {true, 'M', 0, "3.  Record Not Found"},
  };
  for (const Quoted& q : quoted) {
    const Page& page = topic_of(q.help ? help_menu() : main_menu(), q.choice).pages[q.page];
    // Spaces count, because the whole line is compared: " FILE  >>" needs its one leading space
    // and both spaces before the arrows. The position of the line on the page is left open.
    EXPECT_NE(std::find(page.begin(), page.end(), q.line), page.end())
        << q.choice << " page " << q.page + 1 << ": " << q.line;
  }
}

// Looks for the text inside each line separately, so a phrase broken over two lines is not found.
// Case and spacing must match.
bool page_mentions(const Page& page, const std::string& text) {
  return std::any_of(page.begin(), page.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(Manual, QuotedPhrasesAppear) {
  const Page& conventions = topic_of(help_menu(), 'B').pages[0];
  for (const char* key : {"<Esc>", "<Ctrl Home>", "<Shift F1>"}) {
    EXPECT_TRUE(page_mentions(conventions, key)) << key;
  }
  const Page& files = topic_of(main_menu(), 'M').pages[0];
  // Each file name is paired with words that must stand on the same line as the name.
  const std::vector<std::pair<std::string, std::string>> roles = {
      {"1", "The User Manual & Help batch file"},
      {"2", "The Main Program batch file"},
      {"launcher", "The Programs menus"},
      {"userguide", "The User Manual"},
      {"clubbook", "The main program"}};
  for (const auto& [file, role] : roles) {
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& line) {
      // A result of 0 from rfind with start 0 means that the line begins with the text. The added
      // space ends the name, so "1" matches a line starting "1 " but not one starting "10".
      return line.rfind(file + " ", 0) == 0 && line.find(role) != std::string::npos;
    })) << file;
  }
  for (const char* file : {"go", "CHESS1", "CH1", "CHESS2", "CH2", "CH3", "CHESS3", "CH4"}) {
    EXPECT_TRUE(page_mentions(files, file)) << file;
  }
}

// Rows written as a name padded to one column and then a second text.
void expect_rows(const Page& page, std::size_t first_line,
                 const std::vector<std::pair<std::string, std::string>>& rows) {
  // Keeps the row indexing below inside the page. On failure it leaves only this helper, not the
  // test that called it.
  ASSERT_LE(first_line + rows.size(), page.size());
  // The first row fixes the column for the whole table: the search starts just after its name, at
  // 6 for "PLAYER", and stops at the first character that is not a space. A later row whose second
  // text starts elsewhere fails.
  const std::size_t column = page[first_line].find_first_not_of(' ', rows[0].first.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& line = page[first_line + i];
    std::string name = rows[i].first;
    // Pads the name with spaces up to the column. If the second text starts at 12, "DATE" gets 8
    // spaces, and the comparison below then checks the gap as well as the name.
    name.resize(column, ' ');
    EXPECT_EQ(line.substr(0, column), name) << line;
    // Only as many characters as the expected text has are compared, so a row may go on after it.
    EXPECT_EQ(line.substr(column, rows[i].second.size()), rows[i].second) << line;
  }
}

TEST(Manual, FieldTableOfEnteringResults) {
  const Page& page = topic_of(main_menu(), '2').pages[0];
  auto title =
      std::find(page.begin(), page.end(), "             ENTERING CHESS CLUB RESULTS  NOTES >>");
  ASSERT_NE(title, page.end());
  // The table must start on the line right after the title. Finding the title first lets lines be
  // added above it without a change here.
  expect_rows(page, static_cast<std::size_t>(title - page.begin()) + 1,
              {{"PLAYER", "The player's number"},
               {"name", "The player's  name"},
               {"game_no", "The player's game no"},
               {"DATE", "Enter the month Jan,Feb,Mar,Apr etc,the day and the year 90,91 etc"},
               {"event", "The opponent's club"},
               {"white", "The player who has the white pieces"},
               {"black", "The player who has the black pieces"},
               {"Grade", "The opponent's grade"},
               {"result", "The game result 1 for win, 0.5 for draw and  0 for loss"},
               {"moves", "The number of moves before end of game"},
               {"notes", "Any notes ie mate, time win,perpetual etc"}});
}

TEST(Manual, CommandTableIsSplitOverTwoPages) {
  const Topic& commands = topic_of(help_menu(), 'N');
  // The rows start at the sixth line of the first page and, below, at the fifth line of the
  // second. Unlike the field table, these positions are fixed, so a line added above either table
  // moves the rows away from them.
  expect_rows(commands.pages[0], 5,
              {{"Add Blank", "A"},
               {"Bottom", "B"},
               {"Add Copy", "C"},
               {"Delete Record", "D"},
               {"Edit", "E"},
               {"Find", "F"},
               {"Help", "H"},
               {"Modify Record", "M"}});
  expect_rows(commands.pages[1], 4,
              {{"Record", "R"},
               {"Select Record Ordering Index", "S"},
               {"Top", "T"},
               {"Undelete Record", "U"},
               {"Browse", "Z"},
               {"Exit", "X"},
               {"Page Up", "<Pg Up>"},
               {"Page Down", "<Pg Dn>"},
               {"Up", "<Up>"},
               {"Down", "<Down>"}});
}

// Both menus are compared whole, including order, the space before the first main menu line and
// the double space in "Enter  key". The viewer tests recognise a menu by its first line, so a
// change to that line must be made there too.
TEST(Manual, MenusShowTheirLinesExactly) {
  EXPECT_EQ(
      main_menu().lines,
      (std::vector<std::string>{
          " Korvane v3", "A) Installing", "B) Introduction", "C) Reports", "D) Examples on Disk",
          "E) When to delete records", "I) Indexes & Reindexing Data", "M) Whats on the disk",
          "Z) Quit", "1) Entering & Browsing Data (Separate help menu & screens)",
          "2) Entering Results", "NB. You can print out the help pages by using the PrtSc key",
          "Enter  key and return."}));
  EXPECT_EQ(
      help_menu().lines,
      (std::vector<std::string>{"Help Menu.. Editing and using browse facility", "B) Introduction",
                                "C) Entry Areas", "D) Menu Selections", "E) Scrolling", "F) Help",
                                "G) Modify Menu", "H) Add Menu", "I) Position Menu", "J) Find Menu",
                                "K) Edit/Browse Switch", "L) Exiting Browse", "M) Error Messages",
                                "N) Summary of Commands", "Z) Return to main menu",
                                "NB. You can print out the help pages by using the PrtSc key",
                                "Enter  key and return."}));
}

std::string lower(std::string text) {
  // The inner cast is needed because tolower is undefined for negative values other than EOF,
  // which a signed char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// File names are case-sensitive here: a page that names a table or index
// file spells it as the distribution does, or a command typed from it fails.
TEST(Manual, TableFileNamesAreSpelledAsShipped) {
  const std::vector<std::string> files = {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX",
                                          "CH2.NDX",    "CH3.NDX",    "CH4.NDX"};
  for (const Page* page : all_pages()) {
    for (const std::string& line : *page) {
      for (const std::string& file : files) {
        const std::string lowered = lower(line);
        // Finds each occurrence of the name in whatever case it is written. Lowering keeps the
        // length, so the position also fits the original line: "copy chess1.dbf" matches at 5, and
        // the text there then fails against "CHESS1.DBF". A line that names none of the files
        // passes.
        for (std::size_t at = lowered.find(lower(file)); at != std::string::npos;
             at = lowered.find(lower(file), at + 1)) {
          EXPECT_EQ(line.substr(at, file.size()), file) << page->front() << ": " << line;
        }
      }
    }
  }
  const Page& examples = topic_of(main_menu(), 'D').pages[0];
  for (const std::string& file : files) {
    // Each file needs a copy command as a line of its own, indented by three spaces and ending in
    // the dot for the current directory.
    EXPECT_NE(std::find(examples.begin(), examples.end(), "   cp spare/" + file + " ."),
              examples.end())
        << file;
  }
}

// The pages keep what the MS-DOS distribution did, but every page that
// speaks of MS-DOS set-up tells how this version differs.
TEST(Manual, PagesOnMsDosSetUpSayHowLinuxDiffers) {
  // These words must be in lower case, since they are searched for in lowered lines.
  const std::vector<std::string> dos_only = {"config.sys", "autoexec", "a:\\", "floppy", "ms-dos"};
  for (const Page* page : all_pages()) {
    bool speaks_of_dos = false;
    bool says_how_here = false;
    for (const std::string& line : *page) {
      const std::string lowered = lower(line);
      for (const std::string& word : dos_only) {
        speaks_of_dos = speaks_of_dos || lowered.find(word) != std::string::npos;
      }
      says_how_here = says_how_here || lowered.find("linux") != std::string::npos ||
                      lowered.find("this version") != std::string::npos;
    }
    // The page is judged as a whole: the mention of MS-DOS and the words about this version may
    // stand on different lines. A page that has none of the words listed above passes whatever
    // else it says.
    EXPECT_TRUE(!speaks_of_dos || says_how_here) << page->front();
  }
}

// The distribution's files as installed, and the sample files of the MS-DOS
// disks, which this version replaces by what its pages say.
TEST(Manual, WhatsOnTheDiskNamesWhatThisVersionShips) {
  const Page& files = topic_of(main_menu(), 'M').pages[0];
  for (const char* shipped :
       {"find_program.sh", "help1.doc", "help2.doc", "PREFIX/share/clubbook", "PREFIX/bin"}) {
    EXPECT_TRUE(page_mentions(files, shipped)) << shipped;
  }
  const Page& samples = topic_of(main_menu(), 'M').pages[1];
  for (const char* sample : {"A sample configuration file", "A sample start-up batch file",
                             "A sample command file for condensed"}) {
    auto row = std::find_if(samples.begin(), samples.end(),
                            [&](const std::string& line) { return line.rfind(sample, 0) == 0; });
    // Ends the test when no line starts with the sample's description, before the row is read
    // below.
    ASSERT_NE(row, samples.end()) << sample;
    // The remark must be on the same line as the description; elsewhere on the page it does not
    // count.
    EXPECT_NE(row->find("not needed"), std::string::npos) << *row;
  }
}

// A line end closes a line and does not open another, so the first text gives three lines, not
// four. Empty lines and leading spaces are kept, and a last line without a line end still counts.
TEST(Manual, PageTextSplitsIntoLines) {
  EXPECT_EQ(page_from_text("a\n\n b\n"), (Page{"a", "", " b"}));
  EXPECT_EQ(page_from_text("one"), (Page{"one"}));
}

}  // namespace
}  // namespace cb
