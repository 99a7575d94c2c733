// Another program cuts a table short while the store has it open and mapped (a backup copied
// over it, a program that ignores our lock): reads of the lost records fail as reads past the
// end do (140), the records left are read as they are, and nothing crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>

#include "clubbook/store/store.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

constexpr long kRecords = 5000;

class CutTable : public ::testing::Test {
 protected:
  void SetUp() override {
    start_store();
    create_chess_tables(dir_);
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    for (long n = 1; n <= kRecords; ++n) {
      fill_record({{"PLAYER", std::to_string(n % 997)}});
      ASSERT_EQ(append_record(), 0);
    }
    close_all();
  }
  // Cuts the file to length bytes, as another program would.
  void cut(const std::string& path, off_t length) {
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, length), 0);
    ::close(fd);
  }
  ScratchDir dir_;
};

TEST_F(CutTable, RecordsLostToACutAre140AndTheRestReadAsTheyAre) {
  struct Case {
    const char* cut_to;
    long kept;  // whole records left
    int past;   // bytes of the next record left
  };
  for (Case c : {Case{"the header", 0, 0}, Case{"whole records", 1200, 0},
                 Case{"within a record", 1200, 40}, Case{"all but the last", kRecords - 1, 0}}) {
    SCOPED_TRACE(c.cut_to);
    std::string path = dir_.file("CHESS2.DBF");
    std::string before = read_file(path);
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    ASSERT_EQ(go_record(kRecords), 0);  // the whole table is mapped
    auto u16 = [&](int at) {
      return static_cast<long>(static_cast<unsigned char>(before[at]) |
                               static_cast<unsigned char>(before[at + 1]) << 8);
    };
    const long header = u16(8);
    const long record_length = u16(10);
    ASSERT_EQ(header + kRecords * record_length + 1, static_cast<long>(before.size()));
    cut(path, header + c.kept * record_length + c.past);

    ErrorRecorder errors;
    // Each lost record once (a run of records found damaged is reported once). A record cut
    // within (past > 0) is left out: the rest of the page the cut falls in reads as zeros.
    const long first_lost = c.kept + 1 + (c.past > 0 ? 1 : 0);
    for (long lost : std::set<long>{kRecords, first_lost, kRecords / 2 + 1}) {
      if (lost < first_lost) continue;
      EXPECT_EQ(go_record(lost), -1) << lost;
      ASSERT_EQ(errors.numbers(), std::vector<int>{140}) << lost;
      EXPECT_EQ(errors.errors()[0].texts.back(), "Record: " + std::to_string(lost));
      EXPECT_TRUE(is_eof());
      errors.clear();
    }
    for (long kept : {1L, c.kept / 2 + 1, c.kept}) {
      if (kept < 1 || kept > c.kept) continue;
      ASSERT_EQ(go_record(kept), 0) << kept;
      EXPECT_EQ(field_integer(field_ref("PLAYER")), kept % 997) << kept;
    }
    EXPECT_TRUE(errors.numbers().empty());
    close_all();
    write_file(path, before);
  }
}

// The guard takes only faults in the store's own mappings: any other still ends the program.
TEST_F(CutTable, AFaultElsewhereStillEndsTheProgram) {
  ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
  ASSERT_EQ(go_record(kRecords), 0);  // the guard is in place
  std::string path = dir_.file("OTHER");
  write_file(path, std::string(3 * 4096, 'x'));
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  auto* other = static_cast<volatile char*>(mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0));
  ASSERT_NE(other, MAP_FAILED);
  ASSERT_EQ(ftruncate(fd, 10), 0);
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kEnd = SIGABRT;  // the address sanitizer reports the fault, then aborts
#else
  constexpr int kEnd = SIGBUS;
#endif
  EXPECT_EXIT({ std::_Exit(other[2 * 4096] == 'x' ? 0 : 1); }, ::testing::KilledBySignal(kEnd), "");
  munmap(const_cast<char*>(other), 3 * 4096);
  ::close(fd);
}

}  // namespace
}  // namespace cb::test
