// Real index files written by other programs: they open, walk in index order both ways and
// seek as their own tools (index_dump) say.
#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// Opens tables and indexes that other programs wrote and checks the store's moves and seeks on
// them. Each test copies its files to a ScratchDir, starts the store and opens the table before
// its index; go_top, skip and the seeks then move one current record, which record_number and the
// field functions read. For the parameterized tests the expected order comes from running the
// index_dump command on the same index file, so the store is not measured against itself. The last
// test changes a copied pair and has the tree checked as it goes.
struct FixturePair {
  const char* table;
  const char* index;
  char key_type;
  long entries;
};

// Short names in test listings.
void PrintTo(const FixturePair& p, std::ostream* os) { *os << p.index; }

const FixturePair kPairs[] = {
    {"perl-xbase/ndx-num.dbf", "perl-xbase/ndx-num.ndx", 'N', 594},
    {"perl-xbase/ndx-char.dbf", "perl-xbase/ndx-char.ndx", 'C', 28},
    {"ndbfreaderex/test_ix.DBF", "ndbfreaderex/test_ix.NDX", 'C', 15},
    {"xbase-format-doc/test.dbf", "xbase-format-doc/test.ndx", 'N', 3},
};

// The record numbers in the order index_dump lists them (its last column).
std::vector<long> index_dump_records(const std::string& path) {
  std::vector<long> records;
  std::istringstream lines(command_output("index_dump '" + path + "' x"));
  for (std::string line; std::getline(lines, line);) {
    // The record number is what follows the last blank; a line without a blank is passed over.
    // std::stol throws if that rest is not a number, so a changed output format fails the test.
    std::size_t blank = line.find_last_of(' ');
    if (blank != std::string::npos) records.push_back(std::stol(line.substr(blank + 1)));
  }
  return records;
}

// "perl-xbase/ndx-num.dbf" gives "ndx-num.dbf". Without a slash find returns npos, and npos + 1
// wraps to 0, so the whole name comes back.
std::string base_name(const std::string& relative) {
  return relative.substr(relative.find('/') + 1);
}

class FixtureWalk : public ::testing::TestWithParam<FixturePair> {
 protected:
  void SetUp() override {
    start_store();
    table_path_ = copy_fixture(GetParam().table, dir_);
    index_path_ = copy_fixture(GetParam().index, dir_);
    // Upper-case names with the extension left off find the files in their own case.
    std::string table = base_name(GetParam().table);
    ASSERT_GE(table_open(dir_.path() + "/" + table.substr(0, table.find('.'))), 0);
    std::string index = base_name(GetParam().index);
    index_ = index_open(dir_.path() + "/" + index.substr(0, index.find('.')));
    ASSERT_GE(index_, 0);
  }

  ScratchDir dir_;
  // Being a member, the recorder exists before SetUp runs, so errors from opening the files count
  // against the test too.
  ErrorRecorder errors_;
  std::string table_path_, index_path_;
  int index_ = -1;
};

TEST_P(FixtureWalk, WalksBothWaysInTheOrderIndexDumpGives) {
  std::vector<long> expected = index_dump_records(index_path_);
  // The fixed count keeps a failed or empty index_dump run from passing as an empty order.
  ASSERT_EQ(static_cast<long>(expected.size()), GetParam().entries);
  EXPECT_EQ(index_key_type(index_), GetParam().key_type);
  std::vector<long> forward, backward;
  for (int r = go_top(); r == 0 && !is_eof(); r = skip(1)) forward.push_back(record_number());
  EXPECT_TRUE(is_eof());
  // Going back, the beginning shows as a non-zero result of skip. Each number is put in front, so
  // the list can be compared with the same forward order.
  for (int r = go_bottom(); r == 0; r = skip(-1))
    backward.insert(backward.begin(), record_number());
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
  EXPECT_EQ(store_check_index(index_), std::vector<std::string>());
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_P(FixtureWalk, SeeksEveryKeyToItsFirstRecord) {
  std::vector<long> expected = index_dump_records(index_path_);
  FieldRef key = field_ref_by_number(1);
  std::string previous_key;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Loads the record so that its first field, the key in these pairs, can be read as the value
    // to seek.
    go_record(expected[i]);
    std::string text = field_text(key);
    if (text == previous_key) continue;  // a run of equal keys is sought at its first entry
    previous_key = text;
    int found = index_key_type(index_) == 'N' ? seek_number(field_number(key)) : seek_text(text);
    EXPECT_EQ(found, 0) << text;
    // Among equal keys the seek must land on the first one in index order, not just on some record
    // with that key.
    EXPECT_EQ(record_number(), expected[i]) << text;
  }
  EXPECT_TRUE(errors_.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureWalk, ::testing::ValuesIn(kPairs));

TEST(FixtureSeek, NumbersBetweenAndBeyondTheKeys) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  copy_fixture("perl-xbase/ndx-num.dbf", dir);
  copy_fixture("perl-xbase/ndx-num.ndx", dir);
  ASSERT_GE(table_open(dir.file("NDX-NUM")), 0);
  ASSERT_GE(index_open(dir.file("NDX-NUM")), 0);
  FieldRef field1 = field_ref("field1");
  EXPECT_EQ(seek_number(1050), 0);
  EXPECT_EQ(field_integer(field1), 1050);
  long first_1050 = record_number();
  EXPECT_EQ(skip(-1), 0);
  EXPECT_EQ(field_integer(field1), 1049);  // the run of 1050 starts at first_1050
  // A seek returns 0 when the key is there, 2 when it stops at the next greater key and 3 when
  // there is none. So 1050.5 stops at 1051, 0 stops at the first key, and 5000 runs to the end,
  // where the record number is 0 and the fields are blank.
  EXPECT_EQ(seek_number(1050.5), 2);
  EXPECT_EQ(field_integer(field1), 1051);
  EXPECT_EQ(seek_number(0), 2);
  EXPECT_EQ(record_number(), 1);
  EXPECT_EQ(seek_number(5000), 3);
  EXPECT_TRUE(is_eof());
  EXPECT_EQ(record_number(), 0);
  EXPECT_STREQ(field_text(field1), "          ");
  // Text sought on a numeric index is taken as a number and finds the same first entry.
  EXPECT_EQ(seek_text("1050"), 0);
  EXPECT_EQ(record_number(), first_1050);
  EXPECT_TRUE(errors.errors().empty());
}

TEST(FixtureSeek, ShortTextSeeksTheFirstKeyItBegins) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  copy_fixture("perl-xbase/ndx-char.dbf", dir);
  copy_fixture("perl-xbase/ndx-char.ndx", dir);
  ASSERT_GE(table_open(dir.file("ndx-char")), 0);
  ASSERT_GE(index_open(dir.file("ndx-char")), 0);
  FieldRef v1 = field_ref("V1");
  EXPECT_EQ(seek_text("1z"), 0);
  EXPECT_EQ(std::string(field_text(v1)).substr(0, 2), "1z");
  EXPECT_EQ(seek_text("2"), 0);
  EXPECT_EQ(field_text(v1)[0], '2');
  EXPECT_EQ(seek_number(2), 3);  // a number on a character index does not move
  EXPECT_EQ(field_text(v1)[0], '2');
  // The result is 3 as for the number above, but here the seek does move to the end; the result
  // alone does not tell the two apart.
  EXPECT_EQ(seek_text("zzz"), 3);
  EXPECT_TRUE(is_eof());
  EXPECT_TRUE(errors.errors().empty());
}

}  // namespace
}  // namespace cb::test

namespace cb::test {
namespace {

TEST(FixtureChange, ATreeGrownByAnotherWriterStaysSoundUnderOurChanges) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  copy_fixture("perl-xbase/ndx-char.dbf", dir);
  copy_fixture("perl-xbase/ndx-char.ndx", dir);
  ASSERT_GE(table_open(dir.file("ndx-char")), 0);
  int index = index_open(dir.file("ndx-char"));
  FieldRef v1 = field_ref("V1");
  for (long n : {1L, 4L, 12L, 20L, 28L}) {  // new keys at both ends and in between
    ASSERT_EQ(go_record(n), 0);
    // Record 1 gets "01"; records 4, 12, 20 and 28 get "zz4", "zz12", "zz20" and "zz28".
    std::string key = n % 2 ? "0" + std::to_string(n) : "zz" + std::to_string(n);
    // The field has a fixed width and no terminator, so it is blanked first; otherwise the end of
    // a longer old value would stay in the key.
    std::fill_n(field_raw(v1), field_width(v1), ' ');
    std::copy(key.begin(), key.end(), field_raw(v1));
    ASSERT_EQ(write_record(n), 0);
    // Checked after every write, so a failure names the record whose change broke the tree.
    EXPECT_EQ(store_check_index(index), std::vector<std::string>()) << n;
  }
  for (const char* key : {"1", "5", "9z", "a"}) {
    fill_record({{"V1", key}});
    ASSERT_EQ(append_record(), 0);
  }
  EXPECT_EQ(store_check_index(index), std::vector<std::string>());
  // Entries are taken before the rebuild: an index changed key by key must list the same entries
  // as one built anew from the table.
  auto kept = store_index_entries(index);
  ASSERT_EQ(reindex(index), 0);
  EXPECT_EQ(store_index_entries(index), kept);
  EXPECT_TRUE(errors.errors().empty());
}

}  // namespace
}  // namespace cb::test
