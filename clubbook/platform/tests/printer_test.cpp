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

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cb_printer_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    old_cwd = fs::current_path();
    fs::current_path(dir);
    previous = set_error_reporter([this](int n, const std::vector<std::string>& t) {
      errors.push_back(n);
      texts = t;
      return 13;
    });
  }
  void TearDown() override {
    printer_close();
    unsetenv("CLUBBOOK_PRINTER");
    set_error_reporter(previous);
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  long print(const std::string& s) { return handle_write(kHandlePrinter, s.data(), s.size()); }

  fs::path dir, old_cwd;
  ErrorReporter previous;
  std::vector<int> errors;
  std::vector<std::string> texts;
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
  setenv("CLUBBOOK_PRINTER", ("|cat > '" + (dir / "piped.txt").string() + "'").c_str(), 1);
  print(kPage);
  printer_close();
  EXPECT_EQ(read_file(dir / "piped.txt"), kPage);
}

TEST_F(Printer, AFailingTargetIsReportedAndTheBytesAreKept) {
  setenv("CLUBBOOK_PRINTER", (dir / "no-such-dir" / "x.prn").c_str(), 1);
  EXPECT_EQ(print(kPage), static_cast<long>(kPage.size()));
  printer_close();
  ASSERT_EQ(errors, std::vector<int>{160});
  EXPECT_NE(texts.at(0).find("no-such-dir"), std::string::npos);
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage);
}

TEST_F(Printer, BytesAreHandedOverBeforeEveryKeyWait) {
  auto backend = std::make_unique<HeadlessBackend>(true);
  backend->push_keys({13});
  platform_start(std::move(backend));
  print(kPage);
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), "");  // still collected
  platform_read_key();
  EXPECT_EQ(read_file(dir / kDefaultPrintFile), kPage);
}

}  // namespace
}  // namespace cb
