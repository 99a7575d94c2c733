/*
 * Prints through the printer handle and checks where the bytes end up: the default print file, a
 * file or a command named by CLUBBOOK_PRINTER, and the default file again when the target fails.
 * Bytes are collected by handle_write and handed over at printer_close or before a key wait, so
 * the tests close the printer before they read a file. The fixture gives each test its own current
 * directory and records error reports instead of showing them.
 */
#include "clubbook/platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/headless_backend.h"
#include "clubbook/platform/platform.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR, LF and high bytes as they are. A file that does not exist reads as an
// empty string, so tests that care about the difference ask fs::exists.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() /
          ("cb_printer_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    old_cwd = fs::current_path();
    // The default print file and the messages file are created in the current directory, so the
    // whole process moves there until TearDown.
    fs::current_path(dir);
    previous = set_error_reporter([this](int n, const std::vector<std::string>& t) {
      errors.push_back(n);
      texts = t;
      // Read at the moment of the report, to show what was already on disk before the error window
      // would wait for a key.
      kept_when_reported = read_file(dir / kDefaultPrintFile);
      return 13;
    });
  }
  void TearDown() override {
    // Closing comes first, while the settings, the reporter and the directory are still in place
    // for bytes a test left unprinted.
    printer_close();
    unsetenv("CLUBBOOK_PRINTER");
    unsetenv("CLUBBOOK_PRINTER_TIMEOUT");
    // The installed reporter captures this, so it must go before the fixture is destroyed.
    set_error_reporter(previous);
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  long print(const std::string& s) { return handle_write(kHandlePrinter, s.data(), s.size()); }

  fs::path dir, old_cwd;
  ErrorReporter previous;
  std::vector<int> errors;
  std::vector<std::string> texts;
  std::string kept_when_reported;  // CLUBBOOK.PRN as the last report found it
};

const std::string kPage = "Heading\r\n\xC9\xCD line\r\n\x0c";

TEST_F(Printer, BytesGoUnchangedToThePrintFileInTheCurrentDirectory) {
  EXPECT_EQ(print(kPage), static_cast<long>(kPage.size()));
  printer_close();
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Printer, TheEnvironmentNamesAFileOrACommand) {
  setenv("CLUBBOOK_PRINTER", (dir / "out.txt").c_str(), 1);
  print(kPage);
  printer_close();
  EXPECT_EQ(read_file(dir / "out.txt"), kPage);
  // A leading bar makes the rest a shell command that gets the report on its standard input. The
  // quotes protect the path from the shell.
  setenv("CLUBBOOK_PRINTER", ("|cat > '" + (dir / "piped.txt").string() + "'").c_str(), 1);
  print(kPage);
  printer_close();
  EXPECT_EQ(read_file(dir / "piped.txt"), kPage);
}

TEST_F(Printer, AFailingTargetIsReportedAndTheBytesAreKept) {
  setenv("CLUBBOOK_PRINTER", (dir / "no-such-dir" / "x.prn").c_str(), 1);
  // The write still counts every byte as accepted; a bad target shows up as error 160, not as a
  // short count.
  EXPECT_EQ(print(kPage), static_cast<long>(kPage.size()));
  printer_close();
  ASSERT_EQ(errors, std::vector<int>{160});
  EXPECT_NE(texts.at(0).find("no-such-dir"), std::string::npos);
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage);
  EXPECT_EQ(kept_when_reported, kPage);
}

// A report of many pages: more than a pipe holds.
std::string long_report() {
  // At least one mebibyte, so a command that stops reading is noticed while the report is still
  // being handed over.
  std::string report;
  while (report.size() < 1024 * 1024) report += kPage;
  return report;
}

struct FailingCommand {
  const char* setting;
  const char* failure;  // the start of the error window's line that says why
  bool long_report;
  const char* timeout;  // CLUBBOOK_PRINTER_TIMEOUT, or null
  bool messages;        // the command wrote to CLUBBOOK.ERR
};

// A command that fails in any way gets the 160 window naming it and saying why, and the whole
// report, every byte the command was handed included, is kept in CLUBBOOK.PRN. The command's
// output goes to CLUBBOOK.ERR, which is left only when it wrote something.
TEST_F(Printer, AFailingCommandIsReportedAndTheWholeReportIsKept) {
  const FailingCommand cases[] = {
      {"|false", "Exit status 1", false, nullptr, false},
      {"|cat > /dev/null; exit 1", "Exit status 1", true, nullptr, false},
      {"|no-such-print-command -o raw", "Command not found (exit status 127)", false, nullptr,
       true},
      {"|cat > /dev/null; kill -9 $$", "Ended by signal 9", false, nullptr, false},
      {"|head -c 100000 > /dev/null", "Stopped reading after ", true, nullptr, false},
      {"|head -c 100000", "Stopped reading after ", true, nullptr, true},
      {"|sleep infinity", "No answer for 0.5 seconds: stopped", true, "0.5", false},
      {"|cat > /dev/null; sleep infinity", "No end 0.5 seconds after the report: stopped", false,
       "0.5", false},
      {"|cat > /dev/null; sleep infinity", "No end 1 second after the report: stopped", false, "1",
       false},
      {"|", "CLUBBOOK_PRINTER names no command", false, nullptr, false},
      {"|   ", "CLUBBOOK_PRINTER names no command", false, nullptr, false},
  };
  for (const FailingCommand& c : cases) {
    SCOPED_TRACE(c.setting);
    errors.clear();
    // The cases share one directory and kept reports are appended, so files left by the previous
    // case would spoil the comparisons below.
    fs::remove(dir / kDefaultPrintFile);
    fs::remove(dir / kPrintMessagesFile);
    setenv("CLUBBOOK_PRINTER", c.setting, 1);
    if (c.timeout) setenv("CLUBBOOK_PRINTER_TIMEOUT", c.timeout, 1);
    const std::string report = c.long_report ? long_report() : kPage;
    EXPECT_EQ(print(report), static_cast<long>(report.size()));
    printer_close();
    // Unset at once, or the next case without a timeout of its own would run with this one.
    unsetenv("CLUBBOOK_PRINTER_TIMEOUT");
    ASSERT_EQ(errors, std::vector<int>{160});
    // The lines are indexed below, so the test must stop here if there are fewer than three.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], std::string("Printer: ") + c.setting);
    // rfind from position 0 tests for a prefix. The rest of the line may vary, such as the number
    // of bytes after "Stopped reading after".
    EXPECT_EQ(texts[1].rfind(c.failure, 0), 0u) << texts[1];
    EXPECT_EQ(texts[2], "Printing to CLUBBOOK.PRN");
    EXPECT_TRUE(read_file(dir / kDefaultPrintFile) == report) << "the whole report is kept";
    // The window waits for a key: a program ended there must have kept the bytes already, all
    // of them when the command failed at the report's end, else those it had been handed.
    if (c.long_report) {
      EXPECT_FALSE(kept_when_reported.empty());
      // What was kept by then must be an unbroken start of the report, however far the handover
      // had got.
      EXPECT_EQ(report.compare(0, kept_when_reported.size(), kept_when_reported), 0);
    } else {
      EXPECT_TRUE(kept_when_reported == report) << "kept before the window";
    }
    EXPECT_EQ(fs::exists(dir / kPrintMessagesFile), c.messages);
    // Compares two truths: the fourth line must be there when the command wrote something and
    // missing when it did not.
    EXPECT_EQ(texts.size() == 4 && texts[3] == "Its messages are in CLUBBOOK.ERR", c.messages);
    // A bar without a command must not be taken for a file name.
    EXPECT_FALSE(fs::exists(dir / "|"));
  }
}

TEST_F(Printer, TheCommandsMessagesGoToTheMessagesFileAndEachReportTriesTheCommandAgain) {
  setenv("CLUBBOOK_PRINTER", "|echo queued; echo warning >&2; cat > /dev/null", 1);
  print(kPage);
  printer_close();
  print(kPage);
  printer_close();
  EXPECT_TRUE(errors.empty());
  // Output and error output share the file in the order written, and the second report adds to it
  // instead of replacing it.
  EXPECT_EQ(read_file(dir / kPrintMessagesFile), "queued\nwarning\nqueued\nwarning\n");
  EXPECT_FALSE(fs::exists(dir / kDefaultPrintFile));

  setenv("CLUBBOOK_PRINTER", "|false", 1);
  print(kPage);
  printer_close();
  print(kPage);
  printer_close();
  // One failure does not switch the command off: the second report tries it again and brings its
  // own error. Both reports are then kept one after the other.
  EXPECT_EQ(errors, (std::vector<int>{160, 160}));
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage + kPage);
}

TEST_F(Printer, BytesAreHandedOverBeforeEveryKeyWait) {
  auto backend = std::make_unique<HeadlessBackend>(true);
  // The script needs this one key, since a read with no keys left throws OutOfKeys.
  backend->push_keys({13});
  platform_start(std::move(backend));
  print(kPage);
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), "");  // still collected
  // The key wait alone hands the bytes over; the printer is still open when the file is read next.
  platform_read_key();
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage);
}

}  // namespace
}  // namespace cb
