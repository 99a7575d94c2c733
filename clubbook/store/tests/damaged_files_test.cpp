// Damaged table and index files, each a small damaged copy of a sound file: the damage is
// reported with its error number and the file's name, the call fails, and the store goes on
// answering the next call. Reindex makes a sound index of one whose blocks are damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

constexpr std::size_t kBlock = 512;

void put_u16(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::vector<std::string> texts(const std::string& name) {
  return {name};
}

// The record numbers index_dump (Perl XBase) reads from an index, in its order.
std::vector<long> index_dump_records(const std::string& path) {
  std::istringstream lines(command_output("index_dump '" + path + "' x"));
  std::vector<long> records;
  for (std::string line; std::getline(lines, line);) {
    records.push_back(std::stol(line.substr(line.find_last_of(' ') + 1)));
  }
  return records;
}

// The record numbers of the selected table in the order of its key field: by value for a
// number, by the stored characters otherwise, equal keys by record number.
std::vector<long> records_in_key_order(const std::string& field_name) {
  FieldRef field = field_ref(field_name);
  int order = index_select(-1);
  std::vector<std::pair<std::string, long>> keys;
  for (int r = go_top(); r == 0; r = skip(1)) keys.emplace_back(field_text(field), record_number());
  index_select(order);
  bool numeric = field_type(field) == 'N';
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    return numeric ? std::stod(a.first) < std::stod(b.first) : a.first < b.first;
  });
  std::vector<long> records;
  for (const auto& key : keys) records.push_back(key.second);
  return records;
}

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    start_store();
    copy_fixture("perl-xbase/ndx-num.dbf", dir_, "GOOD.DBF");
    copy_fixture("perl-xbase/ndx-num.ndx", dir_, "GOOD.NDX");
  }

  // The store answers the next calls: a sound table and its index open, a seek and a skip
  // work, and nothing more is reported.
  void expect_store_goes_on() {
    errors_.clear();
    ASSERT_GE(table_open(dir_.file("GOOD")), 0);
    int good = index_open(dir_.file("GOOD"));
    EXPECT_GE(good, 0);
    EXPECT_EQ(seek_number(1010), 0);
    EXPECT_EQ(skip(1), 0);
    EXPECT_EQ(store_check_index(good), std::vector<std::string>());
    EXPECT_EQ(errors_.numbers(), std::vector<int>());
  }

  // The open of CHESS2 failed with error alone, naming the file, and the store goes on.
  void expect_chess2_refused(int table, int error) {
    EXPECT_EQ(table, -1);
    ASSERT_EQ(errors_.numbers(), std::vector<int>{error});
    EXPECT_EQ(errors_.errors()[0].texts, texts("CHESS2.DBF"));
    expect_store_goes_on();
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
};

// The club's CHESS2 (11 fields: header 385 bytes, records 85) with three records.
struct TableBytes {
  std::string bytes;
  static constexpr std::size_t kHeaderLength = 32 + 11 * 32 + 1;
  static constexpr std::size_t kRecordLength = 85;
};

TableBytes chess2_with_three_records(const ScratchDir& dir) {
  create_chess_tables(dir);
  table_open(dir.file("CHESS2"));
  for (const char* player : {"4", "2", "6"}) {
    fill_record({{"PLAYER", player}, {"NAME", "Someone"}});
    append_record();
  }
  store_reset();
  start_store();
  return {read_file(dir.file("CHESS2.DBF"))};
}

constexpr std::size_t kH = TableBytes::kHeaderLength;
constexpr std::size_t kR = TableBytes::kRecordLength;

// ---- tables cut short -------------------------------------------------------------------

struct TruncatedTable {
  const char* name;
  std::size_t length;
  int error;   // 0: the table opens
  long count;  // the records it then has
};

class TruncatedTables : public DamagedFiles,
                        public ::testing::WithParamInterface<TruncatedTable> {};

TEST_P(TruncatedTables, AreRefusedWith200OrReadUpToTheirLastWholeRecord) {
  const TruncatedTable& c = GetParam();
  std::string bytes = chess2_with_three_records(dir_).bytes;
  write_file(dir_.file("CHESS2.DBF"), bytes.substr(0, c.length));
  int table = table_open(dir_.file("CHESS2"));
  if (c.error != 0) {
    expect_chess2_refused(table, c.error);
    return;
  }
  ASSERT_GE(table, 0);
  EXPECT_EQ(record_count(), c.count);
  EXPECT_EQ(go_record(c.count + 1), -1);
  // The part record is reported and cut off at the open, the end mark put back.
  std::vector<ReportedError> expected;
  std::size_t part = c.length - kH - c.count * kR;
  if (part > 0) {
    expected.push_back({140,
                        {"CHESS2.DBF", std::to_string(part) + " bytes after record " +
                                           std::to_string(c.count) + " cut"}});
    EXPECT_EQ(read_file(dir_.file("CHESS2.DBF")), bytes.substr(0, c.length - part) + "\x1a");
  }
  expected.push_back({140, {"CHESS2.DBF", "Record: " + std::to_string(c.count + 1)}});
  ASSERT_EQ(errors_.errors().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(errors_.errors()[i].number, expected[i].number);
    EXPECT_EQ(errors_.errors()[i].texts, expected[i].texts);
  }
  // A new record takes the place of the partial one, and the header counts it.
  fill_record({{"PLAYER", "9"}});
  EXPECT_EQ(append_record(), 0);
  EXPECT_EQ(record_count(), c.count + 1);
  EXPECT_EQ(get_u32(read_file(dir_.file("CHESS2.DBF")), 4),
            static_cast<std::uint32_t>(c.count + 1));
  expect_store_goes_on();
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, TruncatedTables,
    ::testing::Values(TruncatedTable{"ZeroBytes", 0, 200, 0},
                      TruncatedTable{"InsideTheHeader", 31, 200, 0},
                      TruncatedTable{"InsideTheFieldDescriptors", 32 + 4 * 32 + 7, 200, 0},
                      TruncatedTable{"BeforeTheTerminator", kH - 1, 200, 0},
                      TruncatedTable{"RightAfterTheTerminator", kH, 0, 0},
                      TruncatedTable{"InsideARecord", kH + kR + 40, 0, 1},
                      TruncatedTable{"InsideTheLastRecord", kH + 3 * kR - 1, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- table headers that lie -------------------------------------------------------------

struct LyingTableHeader {
  const char* name;
  std::function<void(std::string&)> edit;
  int error;  // 0: the table opens with its three records
};

class LyingTableHeaders : public DamagedFiles,
                          public ::testing::WithParamInterface<LyingTableHeader> {};

TEST_P(LyingTableHeaders, AreRefusedWith200OrCountedFromTheFileLength) {
  const LyingTableHeader& c = GetParam();
  std::string bytes = chess2_with_three_records(dir_).bytes;
  c.edit(bytes);
  write_file(dir_.file("CHESS2.DBF"), bytes);
  int table = table_open(dir_.file("CHESS2"));
  if (c.error != 0) {
    expect_chess2_refused(table, c.error);
    return;
  }
  ASSERT_GE(table, 0);
  EXPECT_EQ(record_count(), 3);
  FieldRef player = field_ref("PLAYER");
  ASSERT_EQ(go_record(3), 0);
  EXPECT_STREQ(field_text(player), "  6");
  // The next write puts the header's count right.
  EXPECT_EQ(write_record(3), 0);
  EXPECT_EQ(get_u32(read_file(dir_.file("CHESS2.DBF")), 4), 3u);
  EXPECT_EQ(errors_.numbers(), std::vector<int>());
  expect_store_goes_on();
}

// Field descriptor d (from 0) starts at 32 + 32 d; its width is at +16.
constexpr std::size_t width_of(int d) {
  return 32 + 32 * static_cast<std::size_t>(d) + 16;
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, LyingTableHeaders,
    ::testing::Values(
        LyingTableHeader{"RecordCountLarger", [](std::string& b) { put_u32(b, 4, 1000); }, 0},
        LyingTableHeader{"RecordCountZero", [](std::string& b) { put_u32(b, 4, 0); }, 0},
        LyingTableHeader{"RecordCountAllOnes", [](std::string& b) { put_u32(b, 4, 0xFFFFFFFF); },
                         0},
        LyingTableHeader{"HeaderLengthBeyondTheFile", [](std::string& b) { put_u16(b, 8, 5000); },
                         200},
        LyingTableHeader{"HeaderLengthInsideTheDescriptors",
                         [](std::string& b) { put_u16(b, 8, 32 + 5 * 32); }, 200},
        LyingTableHeader{"HeaderLengthBeforeTheTerminator",
                         [](std::string& b) { put_u16(b, 8, kH - 1); }, 200},
        LyingTableHeader{"HeaderLengthZero", [](std::string& b) { put_u16(b, 8, 0); }, 200},
        LyingTableHeader{"RecordLengthZero", [](std::string& b) { put_u16(b, 10, 0); }, 200},
        LyingTableHeader{"RecordLengthLongerThanTheFields",
                         [](std::string& b) { put_u16(b, 10, kR + 1); }, 200},
        LyingTableHeader{"FieldWidthZero", [](std::string& b) { b[width_of(3)] = 0; }, 200},
        LyingTableHeader{"FieldWidthBeyondTheRecord",
                         [](std::string& b) { b[width_of(10)] = static_cast<char>(255); }, 200},
        LyingTableHeader{"NoTerminator", [](std::string& b) { b[kH - 1] = ' '; }, 200},
        LyingTableHeader{"NoTerminatorAndTheHeaderRunsIntoTheRecords",
                         [](std::string& b) {
                           b[kH - 1] = ' ';
                           put_u16(b, 8, kH + 2 * kR);
                         },
                         200}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- index files cut short --------------------------------------------------------------

struct TruncatedIndex {
  const char* name;
  bool grown;  // an index grown by single inserts (its last block a leaf), else ndx-num.ndx
  std::function<std::size_t(std::size_t size)> length;
  int error;
};

class TruncatedIndexes : public DamagedFiles, public ::testing::WithParamInterface<TruncatedIndex> {
 protected:
  // CH2 over CHESS2 with 100 players added one by one; opened on the table, closed again.
  std::string grown_index() {
    create_chess_tables(dir_);
    table_open(dir_.file("CHESS2"));
    index_open(dir_.file("CH2"));
    for (int player = 1; player <= 100; ++player) {
      fill_record({{"PLAYER", std::to_string(player)}});
      append_record();
    }
    close_all();
    start_store();
    return read_file(dir_.file("CH2.NDX"));
  }
};

TEST_P(TruncatedIndexes, AreReportedAndTheStoreGoesOn) {
  const TruncatedIndex& c = GetParam();
  std::string table = c.grown ? "CHESS2" : "NUM";
  std::string bytes;
  if (c.grown) {
    bytes = grown_index();
    ASSERT_NE(get_u32(bytes, 0) * kBlock, bytes.size() - kBlock) << "the last block is a leaf";
  } else {
    copy_fixture("perl-xbase/ndx-num.dbf", dir_, "NUM.DBF");
    bytes = read_file(copy_fixture("perl-xbase/ndx-num.ndx", dir_, "NUM.NDX"));
  }
  std::string index_path = dir_.file(c.grown ? "CH2.NDX" : "NUM.NDX");
  write_file(index_path, bytes.substr(0, c.length(bytes.size())));
  ASSERT_GE(table_open(dir_.file(table)), 0);
  int index = index_open(index_path);
  ASSERT_FALSE(errors_.errors().empty());
  EXPECT_EQ(errors_.numbers().front(), c.error);
  EXPECT_EQ(errors_.errors().front().texts, texts(c.grown ? "CH2.NDX" : "NUM.NDX"));
  if (index >= 0) {
    EXPECT_EQ(go_top(), -1);  // the damaged tree is not walked
    EXPECT_EQ(reindex(index), 0);
    EXPECT_EQ(store_check_index(index), std::vector<std::string>());
  }
  expect_store_goes_on();
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, TruncatedIndexes,
    ::testing::Values(TruncatedIndex{"ZeroBytes", false, [](std::size_t) { return 0; }, 140},
                      TruncatedIndex{"OnlyTheHeader", false, [](std::size_t) { return kBlock; },
                                     320},
                      TruncatedIndex{"RootBlockBeyondTheEnd", false,
                                     [](std::size_t size) { return size - kBlock; }, 320},
                      TruncatedIndex{"InsideTheRootBlock", false,
                                     [](std::size_t size) { return size - kBlock + 100; }, 140},
                      TruncatedIndex{"InsideALeafBlock", true,
                                     [](std::size_t size) { return size - kBlock + 100; }, 140}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- index blocks that are damaged ------------------------------------------------------

// ndx-num.ndx: root block 21 over leaves 1-20, entries of 16 bytes, 31 keys per block.
// ndx-char.ndx: root 10 over branches 3 (leaves 1, 4, 8) and 9 (leaves 2, 7, 5, 6), 88 bytes.
std::size_t entry_at(std::size_t block, std::size_t entry, std::size_t group) {
  return block * kBlock + 4 + entry * group;
}
std::size_t num_entry(std::size_t block, std::size_t entry) {
  return entry_at(block, entry, 16);
}
std::size_t char_entry(std::size_t block, std::size_t entry) {
  return entry_at(block, entry, 88);
}

struct DamagedIndex {
  const char* name;
  bool character;  // ndx-char, else ndx-num
  std::function<void(std::string&)> edit;
};

class DamagedIndexBlocks : public DamagedFiles, public ::testing::WithParamInterface<DamagedIndex> {
 protected:
  // The table and its damaged index, opened; the index reference.
  int open_damaged() {
    const DamagedIndex& c = GetParam();
    const char* fixture = c.character ? "perl-xbase/ndx-char" : "perl-xbase/ndx-num";
    copy_fixture(std::string(fixture) + ".dbf", dir_, "T.DBF");
    std::string bytes = read_file(copy_fixture(std::string(fixture) + ".ndx", dir_, "T.NDX"));
    c.edit(bytes);
    write_file(dir_.file("T.NDX"), bytes);
    EXPECT_GE(table_open(dir_.file("T")), 0);
    return index_open(dir_.file("T"));
  }
  long records() const { return GetParam().character ? 28 : 594; }
  const char* key_field() const { return GetParam().character ? "V1" : "FIELD1"; }
};

TEST_P(DamagedIndexBlocks, Are140AtOpenAndEveryWalkFailsUntilReindex) {
  int index = open_damaged();
  ASSERT_GE(index, 0) << "kept open for a reindex";
  ASSERT_EQ(errors_.numbers(), std::vector<int>{140});
  EXPECT_EQ(errors_.errors()[0].texts, texts("T.NDX"));
  errors_.clear();
  EXPECT_EQ(go_top(), -1);
  EXPECT_EQ(go_bottom(), -1);
  EXPECT_EQ(GetParam().character ? seek_text("5") : seek_number(1010), -1);
  EXPECT_TRUE(is_eof());
  ASSERT_EQ(go_record(5), 0);  // a record read by its number, then a move in the index
  EXPECT_EQ(skip(1), -1);
  EXPECT_TRUE(is_eof());  // a page filled by skips ends there, not on record 5 again
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{140, 140, 140, 140}));
  // A new or changed record lands in the table; the index that cannot take it says so once.
  errors_.clear();
  EXPECT_EQ(append_record(), -1);
  EXPECT_EQ(record_count(), records() + 1);
  ASSERT_EQ(go_record(1), 0);
  fill_record({{key_field(), "9"}});
  EXPECT_EQ(write_record(1), -1);
  ASSERT_EQ(go_record(1), 0);
  EXPECT_EQ(field_integer(field_ref(key_field())), 9);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{140, 140}));
  expect_store_goes_on();
}

TEST_P(DamagedIndexBlocks, ReindexMakesASoundIndexOfEveryRecord) {
  int index = open_damaged();
  ASSERT_GE(index, 0);
  std::vector<long> expected = records_in_key_order(key_field());
  ASSERT_EQ(static_cast<long>(expected.size()), records());
  errors_.clear();
  EXPECT_EQ(reindex(index), 0);
  EXPECT_EQ(store_check_index(index), std::vector<std::string>());
  std::vector<long> walked;
  int moved = go_top();
  for (; moved == 0; moved = skip(1)) walked.push_back(record_number());
  EXPECT_EQ(moved, 3);  // the end of the index, no longer a damaged tree
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(errors_.numbers(), std::vector<int>());
  store_reset();  // the file as other programs read it
  EXPECT_EQ(index_dump_records(dir_.file("T.NDX")), expected);
  start_store();
  expect_store_goes_on();
}

void swap_bytes(std::string& b, std::size_t one, std::size_t other, std::size_t length) {
  std::string kept = b.substr(one, length);
  b.replace(one, length, b.substr(other, length));
  b.replace(other, length, kept);
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, DamagedIndexBlocks,
    ::testing::Values(
        DamagedIndex{"ChildBeyondTheFile", false,
                     [](std::string& b) { put_u32(b, num_entry(21, 5), 99); }},
        DamagedIndex{"ChildIsTheHeaderBlock", false,
                     [](std::string& b) { put_u32(b, num_entry(21, 5), 0); }},
        DamagedIndex{"ChildIsItsOwnBranch", false,
                     [](std::string& b) { put_u32(b, num_entry(21, 5), 21); }},
        DamagedIndex{"FirstChildIsItsOwnBranch", false,
                     [](std::string& b) { put_u32(b, num_entry(21, 0), 21); }},
        DamagedIndex{"TwoChildrenShareALeaf", false,
                     [](std::string& b) { put_u32(b, num_entry(21, 5), 5); }},
        DamagedIndex{"KeyCountBeyondABlock", false,
                     [](std::string& b) { put_u16(b, 3 * kBlock, 0xFFFF); }},
        DamagedIndex{"LeafEntryWithoutARecord", false,
                     [](std::string& b) { put_u32(b, num_entry(7, 3) + 4, 0); }},
        // keys in order, one record indexed twice and another not at all
        DamagedIndex{"LeafEntryWithItsNeighboursRecord", false,
                     [](std::string& b) {
                       put_u32(b, num_entry(7, 4) + 4, get_u32(b, num_entry(7, 3) + 4));
                     }},
        DamagedIndex{"EntryWithARecordOfAnotherLeaf", true,
                     [](std::string& b) {
                       put_u32(b, char_entry(1, 0) + 4, get_u32(b, char_entry(6, 0) + 4));
                     }},
        DamagedIndex{
            "KeysOutOfOrderInALeaf", false,
            [](std::string& b) { swap_bytes(b, num_entry(2, 0) + 8, num_entry(2, 30) + 8, 8); }},
        // the numeric keys of a leaf above its branch key
        DamagedIndex{"BranchKeyBelowItsLeaf", false,
                     [](std::string& b) {
                       const double low = -1e9;
                       std::memcpy(&b[num_entry(21, 0) + 8], &low, sizeof low);
                     }},
        DamagedIndex{"KeysOutOfOrderAcrossLeaves", false,
                     [](std::string& b) { swap_bytes(b, num_entry(21, 3), num_entry(21, 4), 4); }},
        DamagedIndex{"GarbageLeaf", false,
                     [](std::string& b) {
                       std::mt19937 random(7);
                       for (std::size_t i = 0; i < kBlock; ++i)
                         b[9 * kBlock + i] = static_cast<char>(random());
                     }},
        DamagedIndex{"LoopBackToTheRoot", true,
                     [](std::string& b) { put_u32(b, char_entry(9, 3), 10); }},
        DamagedIndex{"FirstChildLoopsBackToTheParent", true,
                     [](std::string& b) { put_u32(b, char_entry(3, 0), 10); }},
        DamagedIndex{"BranchKeyBelowItsChildsKeys", true,
                     [](std::string& b) { b[char_entry(10, 0) + 8] = '0'; }},
        DamagedIndex{
            "KeysOutOfOrderAcrossBranches", true,
            [](std::string& b) { swap_bytes(b, char_entry(10, 0), char_entry(10, 1), 4); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- tables too large to count, and records with no deletion mark ---------------------

struct GrownTable {
  const char* name;
  std::uintmax_t length;  // the file is made this long (sparse: nothing is written)
  int error;              // 0: the table opens
};

class GrownTables : public DamagedFiles, public ::testing::WithParamInterface<GrownTable> {};

// A count the header's 32 bits cannot hold is no table of ours (the count would wrap); one
// that can still be held opens, reports its zero-filled end, and refuses a record more.
TEST_P(GrownTables, AreRefusedWith200WhenTheHeaderCannotCountThem) {
  const GrownTable& c = GetParam();
  chess2_with_three_records(dir_);
  std::filesystem::resize_file(dir_.file("CHESS2.DBF"), c.length);
  int table = table_open(dir_.file("CHESS2"));
  if (c.error != 0) {
    expect_chess2_refused(table, c.error);
    return;
  }
  ASSERT_GE(table, 0);
  EXPECT_EQ(record_count(), 0xFFFFFFFFL);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].texts, (std::vector<std::string>{"CHESS2.DBF", "Record: 4"}));
  errors_.clear();
  fill_record({{"PLAYER", "9"}});
  EXPECT_EQ(append_record(), -1);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{160});
  EXPECT_EQ(std::filesystem::file_size(dir_.file("CHESS2.DBF")), c.length);
  store_reset();
  start_store();
  std::filesystem::resize_file(dir_.file("CHESS2.DBF"), kH + 3 * kR);
  expect_store_goes_on();
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, GrownTables,
    ::testing::Values(GrownTable{"To400GiB", 400ull << 30, 200},
                      GrownTable{"OneRecordTooMany", kH + kR*(1ull << 32), 200},
                      GrownTable{"AsManyAsTheHeaderCounts", kH + kR * 0xFFFFFFFFull, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class UnmarkedRecords : public DamagedFiles {
 protected:
  // CHESS2 with three games and its two indexes, both up to date.
  void SetUp() override {
    DamagedFiles::SetUp();
    create_chess_tables(dir_);
    table_open(dir_.file("CHESS2"));
    index_open(dir_.file("CH2"));
    index_open(dir_.file("CH3"));
    for (const char* player : {"4", "2", "6"}) {
      fill_record({{"PLAYER", player}, {"GAME_NO", player}});
      append_record();
    }
    ASSERT_EQ(close_all(), 0);
    store_reset();
    start_store();
    ASSERT_TRUE(errors_.errors().empty());
  }

  // Opens CHESS2 with its indexes; the errors reported on the way.
  std::vector<ReportedError> open_club() {
    errors_.clear();
    EXPECT_GE(table_open(dir_.file("CHESS2")), 0);
    ch2_ = index_open(dir_.file("CH2"));
    ch3_ = index_open(dir_.file("CH3"));
    std::vector<ReportedError> seen = errors_.errors();
    errors_.clear();
    return seen;
  }

  int ch2_ = -1, ch3_ = -1;
};

std::vector<std::string> record_texts(long n) {
  return {"CHESS2.DBF", "Record: " + std::to_string(n)};
}

// A table grown by zeros (the end of a file that was never written): the first record of the
// zero-filled end is reported when the table is opened, reads of those records fail without a
// window each, and a reindex stops at that record, leaving the indexes and the header count as
// they were (no index of a million records that are not there).
TEST_F(UnmarkedRecords, AZeroFilledEndIsReportedOnceAndNotIndexed) {
  const std::string path = dir_.file("CHESS2.DBF");
  std::filesystem::resize_file(path, kH + 1003 * kR);  // the end mark becomes record 4's flag
  const std::string ch2_before = read_file(dir_.file("CH2.NDX"));
  std::vector<ReportedError> at_open = open_club();
  ASSERT_EQ(at_open.size(), 3u);
  EXPECT_EQ(at_open[0].number, 140);
  EXPECT_EQ(at_open[0].texts, record_texts(4));
  EXPECT_EQ(at_open[1].texts, texts("CH2.NDX")) << "three entries for 1003 records";
  EXPECT_EQ(at_open[2].texts, texts("CH3.NDX"));
  EXPECT_EQ(record_count(), 1003);
  EXPECT_EQ(go_record(3), 0);
  for (long n : {4L, 500L, 1003L}) EXPECT_EQ(go_record(n), -1) << n;
  EXPECT_TRUE(errors_.errors().empty());
  EXPECT_EQ(reindex(-1), -1);
  ASSERT_EQ(errors_.numbers(), std::vector<int>{140}) << "once for the table, not per index";
  EXPECT_EQ(errors_.errors()[0].texts, record_texts(4));
  store_reset();
  EXPECT_EQ(read_file(dir_.file("CH2.NDX")), ch2_before);
  EXPECT_EQ(get_u32(read_file(path), 4), 3u);
}

// A single record whose flag is neither blank nor "*" in the middle of the table: its read fails
// with 140 and its number, and so does every reindex, until the record is put right.
TEST_F(UnmarkedRecords, ARecordWithAnUnknownMarkIsDamage) {
  const std::string path = dir_.file("CHESS2.DBF");
  std::string bytes = read_file(path);
  bytes[kH + kR] = 'X';  // record 2
  write_file(path, bytes);
  EXPECT_TRUE(open_club().empty()) << "the last record is sound: nothing to see at open";
  EXPECT_EQ(go_record(1), 0);
  EXPECT_EQ(go_record(2), -1);
  EXPECT_EQ(go_record(2), -1);
  ASSERT_EQ(errors_.numbers(), std::vector<int>{140}) << "reported once";
  EXPECT_EQ(errors_.errors()[0].texts, record_texts(2));
  errors_.clear();
  const std::string ch3_before = read_file(dir_.file("CH3.NDX"));
  EXPECT_EQ(reindex(ch3_), -1);
  ASSERT_EQ(errors_.numbers(), std::vector<int>{140});
  EXPECT_EQ(errors_.errors()[0].texts, record_texts(2));
  EXPECT_EQ(read_file(dir_.file("CH3.NDX")), ch3_before) << "CH3 is left as it was";
  store_reset();
  bytes[kH + kR] = '*';
  write_file(path, bytes);
  start_store();
  EXPECT_TRUE(open_club().empty());
  EXPECT_EQ(go_record(2), 0);
  EXPECT_EQ(is_deleted(), 1);
}

}  // namespace
}  // namespace cb::test
