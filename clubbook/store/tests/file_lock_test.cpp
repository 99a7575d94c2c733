// The whole-file lock goes with the close of the file that holds it, even while something else
// still holds the open file (a child started meanwhile, the kernel's threads that scan
// mappings): another program, or our own next open, gets the file at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// A child that holds every open file of this process (inherited) until told to go.
class FileHolder {
 public:
  FileHolder() {
    if (pipe(go_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      char byte = 0;
      close(go_[1]);
      while (read(go_[0], &byte, 1) < 0) {
      }
      _exit(0);
    }
    close(go_[0]);
  }
  ~FileHolder() {
    close(go_[1]);  // the child's read ends
    int status = 0;
    if (child_ > 0) waitpid(child_, &status, 0);
  }
  bool started() const { return child_ > 0; }

 private:
  int go_[2] = {-1, -1};
  pid_t child_ = -1;
};

class FileLock : public ::testing::Test {
 protected:
  void SetUp() override {
    start_store();
    create_chess_tables(dir_);
  }
  bool another_program_locks(const std::string& path) {
    auto other = File::open(path);
    return other && other->lock_whole(false);
  }
  ScratchDir dir_;
};

TEST_F(FileLock, AClosedFileLeavesItsLockWhileAChildStillHoldsTheOpenFile) {
  const std::string path = dir_.file("CHESS2.DBF");
  struct Case {
    const char* holder;
    std::function<bool()> lock;   // takes the lock, true when held
    std::function<void()> close;  // lets it go again
  };
  std::unique_ptr<File> file;
  const Case cases[] = {
      {"a file",
       [&] {
         file = File::open(path);
         return file && file->lock_whole(false);
       },
       [&] { file.reset(); }},
      {"the store's table", [&] { return table_open(dir_.file("CHESS2")) >= 0; },
       [] { close_all(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    ASSERT_TRUE(c.lock());
    EXPECT_FALSE(another_program_locks(path));
    FileHolder child;
    ASSERT_TRUE(child.started());
    c.close();
    EXPECT_TRUE(another_program_locks(path));
    ErrorRecorder errors;
    EXPECT_GE(table_open(dir_.file("CHESS2")), 0);
    EXPECT_TRUE(errors.numbers().empty());
    close_all();
  }
}

// Whether this process maps the file at path with huge pages asked for (smaps' flag "hg").
bool mapped_with_huge_pages(const std::string& path) {
  std::istringstream smaps(read_file("/proc/self/smaps"));
  bool in_mapping = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.size() > path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0) {
      in_mapping = true;
    } else if (in_mapping && line.rfind("VmFlags:", 0) == 0) {
      return line.find(" hg") != std::string::npos;
    }
  }
  return false;
}

// The table's mapping asks for huge pages: more than two of them here, read whole each time.
TEST_F(FileLock, ATableWalkedThroughItsMappingOpensAgainAtOnceEveryTime) {
  ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
  for (int n = 1; n <= 60000; ++n) {
    fill_record({{"PLAYER", std::to_string(n % 97)}, {"GAME_NO", std::to_string(n % 1000)}});
    ASSERT_EQ(append_record(), 0);
  }
  close_all();
  ErrorRecorder errors;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    long records = 0;
    for (go_top(); !is_eof(); skip(1)) ++records;
    EXPECT_EQ(records, 60000);
    if (round == 0 && std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
      EXPECT_TRUE(mapped_with_huge_pages(dir_.file("CHESS2.DBF")));
    }
    close_all();
    ASSERT_TRUE(another_program_locks(dir_.file("CHESS2.DBF")));
  }
  EXPECT_TRUE(errors.numbers().empty());
}

}  // namespace
}  // namespace cb::test
