// clubbook report KIND prints what the printer gets: for every report and several settings,
// the interactive program prints to its print file (the menu action with its options review,
// on the headless screen), then the real binary prints the same report to standard output, the
// options record holding other settings where the command's flags override them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "clubbook/app/report_actions.h"
#include "clubbook/cli/command_line.h"
#include "clubbook/cli/tests/command_test_support.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/report_test_support.h"
#include "clubbook/ui/window.h"

namespace cb::test {
namespace {

constexpr int kLeaveBrowse = 'x';

struct Options {
  std::string from_no, to_no, page, pause, reptype, movement, yourn = "Pat Example";
};

struct CommandReportCase {
  const char* name;
  const char* kind;  // the command's KIND
  int (*action)();   // the main menu's action
  Options printed;   // the options record of the interactive run (the printer)
  Options stored;    // the record the command runs on
  std::vector<std::string> flags;
};

void PrintTo(const CommandReportCase& c, std::ostream* os) {
  *os << c.name;
}

const Options kPrinter = {"2", "5", "20", "0", "1", "50"};
const Options kPersonalPrinter = {"2", "9", "14", "0", "1", "50"};

const CommandReportCase kCases[] = {
    // The record's device and pause do not matter: the command prints as the printer, unpaused.
    {"club_analysis_screen_record",
     "club-analysis",
     club_analysis_report,
     kPrinter,
     {"2", "5", "20", "1", "0", "50"},
     {}},
    {"club_analysis_flags",
     "club-analysis",
     club_analysis_report,
     {"1", "999", "12", "0", "1", "40"},
     {"3", "4", "54", "0", "2", "50"},
     {"--from", "1", "--to", "999", "--page-length", "12", "--movement", "40"}},
    {"club_summary_screen_record",
     "club-summary",
     club_summary_report,
     {"2", "5", "14", "0", "1", "50"},
     {"2", "5", "14", "0", "0", "50"},
     {}},
    {"club_summary_broken_player",
     "club-summary",
     club_summary_report,
     {"2", "5", "18", "0", "1", "50"},
     {"2", "5", "54", "1", "1", "50"},
     {"--page-length", "18"}},
    {"club_summary_no_player",
     "club-summary",
     club_summary_report,
     {"7", "8", "54", "0", "1", "50"},
     {"1", "999", "54", "0", "0", "50"},
     {"--from", "7", "--to", "8"}},
    {"personal_analysis_device2_record",
     "personal-analysis",
     personal_analysis_report,
     kPersonalPrinter,
     {"2", "9", "14", "0", "2", "50"},
     {}},
    {"personal_analysis_wide_movement",
     "personal-analysis",
     personal_analysis_report,
     {"7", "8", "54", "0", "1", "9999"},
     {"7", "8", "54", "0", "1", "50"},
     {"--movement", "9999"}},
    {"personal_summary_paused_record",
     "personal-summary",
     personal_summary_report,
     {"2", "9", "8", "0", "1", "50"},
     {"2", "9", "8", "1", "1", "50"},
     {}},
    {"personal_summary_no_game",
     "personal-summary",
     personal_summary_report,
     {"20", "30", "54", "0", "1", "50"},
     {"1", "9", "54", "0", "0", "50"},
     {"--from", "20", "--to", "30"}},
    // The flag's 0 turns page breaks off: as a page longer than the report.
    {"club_analysis_no_page_breaks",
     "club-analysis",
     club_analysis_report,
     {"1", "999", "99", "0", "1", "50"},
     {"1", "999", "5", "0", "1", "50"},
     {"--page-length", "0"}},
};

std::vector<std::pair<std::string, std::string>> option_values(const Options& o) {
  return {{"OPTION", "1"},    {"YOURN", o.yourn},       {"FROM_NO", o.from_no},
          {"TO_NO", o.to_no}, {"MOVEMENT", o.movement}, {"PAGE", o.page},
          {"PAUSE", o.pause}, {"REPTYPE", o.reptype}};
}

class CommandReportTest : public ReportTest {
 protected:
  // The interactive run: the menu action, whose options review is left at once.
  std::string print_interactively(const Options& options, int (*action)()) {
    table_select(chess_tables().chess1);
    append_values(option_values(options));
    backend().push_keys({kLeaveBrowse});
    action();
    EXPECT_EQ(backend().keys_left(), 0u);
    return read_whole_file(print_file());
  }

  // The options record as the command finds it; the tables are then closed, so that the
  // command can take their locks.
  void store_options(const Options& options) {
    chess_tables_select_options();
    index_select(chess_tables().ch1);
    ASSERT_EQ(seek_number(1), 0);
    put_values(option_values(options));
    ASSERT_EQ(write_record(record_number()), 0);
    ASSERT_EQ(close_all(), 0);
  }

  ProgramRun command(const char* kind, const std::vector<std::string>& flags) {
    std::vector<std::string> arguments = {"-C", ".", "report", kind};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return run_clubbook(arguments);
  }
};

class CommandReportCases : public CommandReportTest,
                           public ::testing::WithParamInterface<CommandReportCase> {};

TEST_P(CommandReportCases, StandardOutputIsThePrintersStream) {
  const CommandReportCase& c = GetParam();
  std::string printed = print_interactively(c.printed, c.action);
  ASSERT_FALSE(printed.empty());
  store_options(c.stored);

  ProgramRun run = command(c.kind, c.flags);

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(masked_heading(run.out), masked_heading(printed));
  EXPECT_TRUE(errors().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryReport, CommandReportCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// CP437 text as UTF-8 with LF line ends; the other control bytes (the form feeds) unchanged.
std::string as_utf8_text(const std::string& stream) {
  std::string text;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    auto byte = static_cast<unsigned char>(stream[i]);
    if (byte == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') continue;
    if (byte < 0x20) {
      text += static_cast<char>(byte);
    } else {
      append_utf8(text, cp437_to_unicode(byte));
    }
  }
  return text;
}

// LF line ends back to CR LF, for masked_heading.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(CommandReportTest, Utf8GivesTheSameTextWithLineFeeds) {
  Options options = kPrinter;
  options.yourn = "Ren\x82 D\x81rr";  // René Dürr in CP437
  std::string printed = print_interactively(options, club_analysis_report);
  store_options(options);

  ProgramRun run = command("club-analysis", {"--utf8"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(" René Dürr"), std::string::npos);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  EXPECT_NE(run.out.find('\f'), std::string::npos);
  EXPECT_EQ(masked_heading(with_crlf(run.out)), masked_heading(with_crlf(as_utf8_text(printed))));
}

// A command run in this process, its standard output into the file named (a scratch file,
// or /dev/full), its standard error collected.
struct InProcessRun {
  int exit_code;
  std::string err;
};

InProcessRun run_in_process(std::vector<std::string> arguments, const char* out_path) {
  arguments.insert(arguments.begin(), "clubbook");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  std::fflush(stdout);
  std::fflush(stderr);
  int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open("COMMAND.ERR", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  int code = command_line_main(static_cast<int>(argv.size()), argv.data());
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  for (int fd : {out, err, saved_out, saved_err}) close(fd);
  return {code, read_whole_file("COMMAND.ERR")};
}

// The reports, the grading list, the check, the export, the chart, the ratings and the web
// pages need no screen: none of them starts a window table.
TEST_F(CommandReportTest, CommandsStartNoWindowTable) {
  table_select(chess_tables().chess1);
  append_values(option_values(kPrinter));
  ASSERT_EQ(close_all(), 0);
  windows_reset();
  const std::vector<std::vector<std::string>> commands = {{"report", "club-analysis"},
                                                          {"report", "personal-summary", "--utf8"},
                                                          {"grades"},
                                                          {"grades", "--format", "json"},
                                                          {"check"},
                                                          {"export", "club"},
                                                          {"chart", "--player", "2"},
                                                          {"ratings"},
                                                          {"publish", "SITE"}};
  for (const auto& arguments : commands) {
    InProcessRun run = run_in_process(arguments, "COMMAND.OUT");
    EXPECT_EQ(run.exit_code, 0) << arguments[0] << ": " << run.err;
    EXPECT_EQ(window_current(), -1) << arguments[0];
    EXPECT_EQ(window_record(0), nullptr) << arguments[0];
  }
}

// A standard output that takes no byte is named with the reason the file gave.
TEST_F(CommandReportTest, AStandardOutputThatCannotBeWrittenIsReported) {
  table_select(chess_tables().chess1);
  append_values(option_values(kPrinter));
  ASSERT_EQ(close_all(), 0);
  for (const char* kind : {"club-analysis", "club-summary"}) {
    for (const char* utf8 : {"", "--utf8"}) {
      std::vector<std::string> arguments = {"report", kind};
      if (*utf8) arguments.push_back(utf8);
      InProcessRun run = run_in_process(arguments, "/dev/full");
      EXPECT_EQ(run.exit_code, 1) << kind << utf8;
      EXPECT_EQ(run.err, "clubbook: standard output: No space left on device\n") << kind << utf8;
    }
  }
}

}  // namespace
}  // namespace cb::test
