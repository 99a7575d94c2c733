// The table file layer on real files and on small damaged ones.
#include "clubbook/store/dbf_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "clubbook/store/create.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// Runs DbfTable over copies of real dBASE files, altered copies of them and small tables built
// with create_table, with the files kept in a ScratchDir. An ErrorRecorder that is alive during a
// call collects what the call reports, so a test can check the return value, the error number and
// the error texts together. After a write the tests read the file again as plain bytes and compare
// header count, records and end mark, because a right count in memory does not prove a right file.
TEST(DbfTable, ReadsTheFieldsAndRecordsOfADbaseFile) {
  ScratchDir dir;
  ErrorRecorder errors;
  auto table = DbfTable::open(copy_fixture("xbase-format-doc/test.dbf", dir), "TEST.DBF");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->fields().size(), 5u);
  EXPECT_STREQ(table->fields()[0].name, "ID");
  EXPECT_EQ(table->fields()[1].type, 'C');
  EXPECT_EQ(table->fields()[1].width, 254);
  EXPECT_EQ(table->fields()[4].offset, 1 + 5 + 254 + 10 + 1);
  EXPECT_EQ(table->record_count(), 3);
  std::vector<char> record(table->record_length());
  ASSERT_TRUE(table->read_record(2, record.data()));
  EXPECT_EQ(record[0], '*');  // record 2 bears the deletion mark
  EXPECT_TRUE(errors.errors().empty());
}

// Each round overwrites the same path with one variant of the file and opens it afresh. The count
// has to come from the file length: the variant whose header says 10 still yields 594.
TEST(DbfTable, CountsRecordsFromTheFileLength) {
  ScratchDir dir;
  ErrorRecorder errors;
  std::string path = copy_fixture("perl-xbase/ndx-num.dbf", dir);
  std::string bytes = read_file(path);
  struct Case {
    std::string bytes;
    long count;
  } cases[] = {
      {bytes, 594},
      {bytes.substr(0, bytes.size() - 1), 594},                // no 0x1A at the end
      {bytes.substr(0, bytes.size() - 5), 593},                // a truncated last record
      {std::string(bytes).replace(4, 2, "\x0a\x00", 2), 594},  // the header says 10
  };
  for (const Case& c : cases) {
    write_file(path, c.bytes);
    auto table = DbfTable::open(path, "NDX-NUM.DBF");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->record_count(), c.count);
    // The next write puts the header's count right.
    std::vector<char> record(table->record_length());
    ASSERT_TRUE(table->read_record(1, record.data()));
    ASSERT_TRUE(table->write_record(1, record.data()));
    std::string header = read_file(path).substr(4, 4);
    // The count stands in bytes 4 to 7, low byte first: 594 is 0x252, so the header must hold 52
    // 02 00 00. Only the two low bytes are worked out here, which is enough for counts below
    // 65536.
    EXPECT_EQ(header, std::string({static_cast<char>(c.count & 0xFF),
                                   static_cast<char>(c.count >> 8), 0, 0}));
  }
  // Only the part record is reported, when the table is opened: it is cut off there.
  ASSERT_EQ(errors.errors().size(), 1u);
  EXPECT_EQ(errors.errors()[0].number, 140);
  // The record length stands low byte first in bytes 10 and 11; without the unsigned casts a byte
  // of 0x80 or more would turn negative. Cutting 5 bytes took the end mark and 4 bytes of record
  // 594, so record_length - 4 bytes of it were left over.
  std::size_t record_length =
      static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  EXPECT_EQ(errors.errors()[0].texts,
            (std::vector<std::string>{
                "NDX-NUM.DBF", std::to_string(record_length - 4) + " bytes after record 593 cut"}));
}

TEST(DbfTable, RefusesWhatIsNotATable) {
  ScratchDir dir;
  std::string good = read_file(copy_fixture("perl-xbase/ndx-num.dbf", dir));
  std::vector<NewField> wide;
  // create_table accepts a record longer than the 4000 bytes open allows, which is how the last
  // case gets its file.
  for (int i = 0; i < 16; ++i) wide.push_back({"F" + std::to_string(i), 'C', 254, 0});
  ASSERT_EQ(create_table(dir.file("WIDE.DBF"), wide, 2026, 1, 1), 0);
  std::string long_record = read_file(dir.file("WIDE.DBF"));  // 1 + 16 * 254 = 4065 bytes
  struct Case {
    const char* what;
    std::string bytes;
    int error;
  } cases[] = {
      {"empty", "", 200},
      {"short header", good.substr(0, 20), 200},
      {"dBASE IV version", std::string(good).replace(0, 1, "\x04"), 200},
      {"header longer than the file", good.substr(0, 40), 200},
      {"record length not the sum", std::string(good).replace(10, 1, "\x0c"), 200},
      {"unknown field type", std::string(good).replace(32 + 11, 1, "X"), 200},
      {"record length over 4000", long_record, 260},
  };
  // The recorder is new in each round, so every bad file must report exactly one error. The 20
  // bytes end inside the 32-byte header, while the 40 bytes hold that header but not the field
  // descriptors after it. Offset 32 + 11 is the type byte of the first descriptor.
  for (const Case& c : cases) {
    ErrorRecorder errors;
    std::string path = dir.file("BAD.DBF");
    write_file(path, c.bytes);
    EXPECT_FALSE(DbfTable::open(path, "BAD.DBF")) << c.what;
    ASSERT_EQ(errors.numbers(), std::vector<int>{c.error}) << c.what;
    EXPECT_EQ(errors.errors()[0].texts, std::vector<std::string>{"BAD.DBF"});
  }
  // A file that does not exist is told apart from one that is no table: 120 instead of 200.
  ErrorRecorder errors;
  EXPECT_FALSE(DbfTable::open(dir.file("NONE.DBF"), "NONE.DBF"));
  EXPECT_EQ(errors.numbers(), std::vector<int>{120});
}

TEST(DbfTable, YearByteIsYearLess1900AndReadsBothConventions) {
  EXPECT_EQ(dbf_year_byte(2026), 126);
  EXPECT_EQ(dbf_year_byte(1997), 97);
  // Small values count from 2000 and large ones from 1900: 14 gives 2014, 97 gives 1997, and 126
  // gives 1900 + 126 = 2026.
  EXPECT_EQ(dbf_year_from_byte(126), 2026);
  EXPECT_EQ(dbf_year_from_byte(14), 2014);
  EXPECT_EQ(dbf_year_from_byte(97), 1997);
}

TEST(DbfTable, AppendsWithTheEndMarkAndTheCountAndReadsBeyondTheEndAs140) {
  ScratchDir dir;
  ErrorRecorder errors;
  std::string path = dir.file("T.DBF");
  ASSERT_EQ(create_table(path, {{"A", 'C', 3, 0}, {"N", 'N', 4, 1}}, 2026, 12, 23), 0);
  auto table = DbfTable::open(path, "T.DBF");
  ASSERT_TRUE(table);
  long n = 0;
  // A record is passed whole: a blank for "not deleted", 3 characters for A and 4 for N, 8 bytes
  // in all.
  ASSERT_TRUE(table->append_record(" abc12.5", &n));
  ASSERT_TRUE(table->append_record(" xyz 1.0", &n));
  EXPECT_EQ(n, 2);
  std::string bytes = read_file(path);
  // Header 32, two descriptors of 32, one byte that ends them, two records of 8 and one end mark
  // make 114 bytes; the first record therefore starts at 97. A second end mark left between the
  // records would show here.
  ASSERT_EQ(bytes.size(), 32u + 64 + 1 + 2 * 8 + 1);
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes.back(), '\x1a');
  EXPECT_EQ(bytes.substr(97, 16), " abc12.5 xyz 1.0");
  std::vector<char> record(8);
  EXPECT_FALSE(table->read_record(3, record.data()));
  ASSERT_EQ(errors.numbers(), std::vector<int>{140});
  EXPECT_EQ(errors.errors()[0].texts, (std::vector<std::string>{"T.DBF", "Record: 3"}));
}

TEST(DbfTable, WriteFaultsLeaveAWholeTable) {
  ScratchDir dir;
  std::string path = dir.file("T.DBF");
  ASSERT_EQ(create_table(path, {{"A", 'C', 4, 0}}, 2026, 12, 23), 0);
  auto table = DbfTable::open(path, "T.DBF");
  long n = 0;
  ASSERT_TRUE(table->append_record(" one ", &n));
  std::string before = read_file(path);
  for (WriteFault fault : {WriteFault::kFail, WriteFault::kDiskFull}) {
    ErrorRecorder errors;
    file_inject_write_fault(0, fault);
    EXPECT_FALSE(table->append_record(" two ", &n));
    file_clear_write_fault();
    EXPECT_EQ(errors.numbers(), std::vector<int>{160});
    EXPECT_EQ(table->record_count(), 1);
    // A new record starts where the end mark stands, so a failed append may have touched that last
    // byte and it is left out of the comparison. The size check below makes sure no part of the
    // new record stays behind.
    EXPECT_EQ(read_file(path).substr(0, before.size() - 1), before.substr(0, before.size() - 1));
    EXPECT_LE(read_file(path).size(), before.size());
  }
  ErrorRecorder errors;
  file_inject_write_fault(0, WriteFault::kShort);  // a short write is finished by a retry
  EXPECT_TRUE(table->append_record(" two ", &n));
  file_clear_write_fault();
  EXPECT_TRUE(errors.errors().empty());
  // The first record ends at 32 + 32 + 1 + 5 = 70; from there the file must hold the retried
  // record once, then the end mark, and nothing else.
  EXPECT_EQ(read_file(path).substr(32 + 32 + 1 + 5), " two \x1a");
}

}  // namespace
}  // namespace cb::test
