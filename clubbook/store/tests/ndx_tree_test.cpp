// The B+-tree itself: single inserts and removals against a model, and rebuilds laid out the
// way dBASE lays out its own bulk builds.
#include "clubbook/store/ndx_tree.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/store_state.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

using Entry = std::pair<std::string, std::uint32_t>;

std::vector<Entry> walk(const NdxIndex& ndx) {
  std::vector<Entry> out;
  NdxCursor cursor;
  for (bool more = ndx.first(&cursor); more; more = ndx.next(&cursor)) {
    out.emplace_back(std::string(reinterpret_cast<const char*>(ndx.key(cursor)), ndx.key_length()),
                     ndx.record(cursor));
  }
  return out;
}

std::string padded(const std::string& text, int length) {
  return text + std::string(length - text.size(), ' ');
}

TEST(NdxTree, SingleInsertsAndRemovalsAgreeWithAModel) {
  ScratchDir dir;
  ErrorRecorder errors;
  std::string path = dir.file("K.NDX");
  ASSERT_EQ(create_index(path, "K", false, 100, false), 0);  // 4 keys per block: deep trees
  auto ndx = NdxIndex::open(path, "K.NDX");
  ASSERT_TRUE(ndx);
  std::mt19937 random(11);
  std::set<Entry> model;
  for (std::uint32_t record = 1; record <= 300; ++record) {
    Entry entry{padded("key" + std::to_string(random() % 40), 100), record};
    ASSERT_TRUE(ndx->insert(reinterpret_cast<const unsigned char*>(entry.first.data()), record));
    model.insert(entry);
  }
  ASSERT_EQ(walk(*ndx), std::vector<Entry>(model.begin(), model.end()));
  ASSERT_EQ(ndx->check_structure(), std::vector<std::string>());
  std::vector<Entry> order(model.begin(), model.end());
  std::shuffle(order.begin(), order.end(), random);
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_TRUE(ndx->remove(reinterpret_cast<const unsigned char*>(order[i].first.data()),
                            order[i].second));
    model.erase(order[i]);
    if (i % 25 == 0 || model.size() < 5) {
      ASSERT_EQ(walk(*ndx), std::vector<Entry>(model.begin(), model.end())) << i;
      ASSERT_EQ(ndx->check_structure(), std::vector<std::string>()) << i;
    }
  }
  EXPECT_TRUE(walk(*ndx).empty());
  EXPECT_FALSE(ndx->remove(reinterpret_cast<const unsigned char*>(order[0].first.data()), 1));
  // Reopened from the file, the emptied tree still reads and takes keys again.
  ndx = NdxIndex::open(path, "K.NDX");
  ASSERT_TRUE(ndx);
  std::string key = padded("again", 100);
  ASSERT_TRUE(ndx->insert(reinterpret_cast<const unsigned char*>(key.data()), 7));
  EXPECT_EQ(walk(*ndx), (std::vector<Entry>{{key, 7}}));
  EXPECT_TRUE(errors.errors().empty());
}

TEST(NdxTree, SeekAndStepOnNumericKeys) {
  ScratchDir dir;
  std::string path = dir.file("N.NDX");
  ASSERT_EQ(create_index(path, "N", true, 8, false), 0);
  auto ndx = NdxIndex::open(path, "N.NDX");
  for (std::uint32_t record = 1; record <= 100; ++record) {
    double value = -50.0 + static_cast<double>((record * 37) % 100);
    ASSERT_TRUE(ndx->insert(reinterpret_cast<const unsigned char*>(&value), record));
  }
  double sought = -0.5;
  NdxCursor cursor;
  ASSERT_TRUE(ndx->seek(reinterpret_cast<const unsigned char*>(&sought), 8, &cursor));
  double found;
  std::memcpy(&found, ndx->key(cursor), 8);
  EXPECT_EQ(found, 0.0);  // negatives sort below zero as numbers
  ASSERT_TRUE(ndx->previous(&cursor));
  std::memcpy(&found, ndx->key(cursor), 8);
  EXPECT_EQ(found, -1.0);
  sought = 50;
  EXPECT_FALSE(ndx->seek(reinterpret_cast<const unsigned char*>(&sought), 8, &cursor));
  EXPECT_EQ(ndx->check_structure(), std::vector<std::string>());
}

// Along a walk forward, the records named to be read ahead are the walk's own from some point
// on, each named once and in order, between 1 and 2 x kNdxReadAhead entries before it is
// reached; with leaves of at least kNdxReadAhead entries only the first kNdxReadAhead go
// unnamed. Trees of small leaves (4 keys of 100 bytes a block) and of numeric leaves (31 keys a
// block, part-filled by random inserts), empty, of one leaf and of many.
TEST(NdxTree, ReadAheadNamesEachLaterRecordOnceShortlyBeforeTheWalkReachesIt) {
  struct Case {
    int key_length;
    std::uint32_t records;
  };
  for (Case c :
       {Case{100, 0}, Case{100, 3}, Case{100, 300}, Case{8, 5}, Case{8, 31}, Case{8, 2000}}) {
    SCOPED_TRACE("key length " + std::to_string(c.key_length) + ", " + std::to_string(c.records) +
                 " records");
    ScratchDir dir;
    std::string path = dir.file("R.NDX");
    bool numeric = c.key_length == 8;
    ASSERT_EQ(create_index(path, "R", numeric, c.key_length, false), 0);
    auto ndx = NdxIndex::open(path, "R.NDX");
    ASSERT_TRUE(ndx);
    std::mt19937 random(5);
    for (std::uint32_t record = 1; record <= c.records; ++record) {
      double number = static_cast<double>(random() % 500);
      std::string text = padded(std::to_string(random() % 500), c.key_length);
      const void* key = numeric ? static_cast<const void*>(&number) : text.data();
      ASSERT_TRUE(ndx->insert(static_cast<const unsigned char*>(key), record));
    }
    std::vector<std::uint32_t> walked;
    std::vector<std::pair<std::uint32_t, std::size_t>> named;  // record, position named at
    NdxCursor cursor;
    for (bool more = ndx->first(&cursor); more; more = ndx->next(&cursor)) {
      std::uint32_t ahead[kNdxReadAhead];
      int count = ndx->records_ahead(cursor, ahead);
      for (int i = 0; i < count; ++i) named.emplace_back(ahead[i], walked.size());
      walked.push_back(ndx->record(cursor));
    }
    ASSERT_EQ(walked.size(), c.records);
    ASSERT_LE(named.size(), walked.size());
    std::size_t first_named = walked.size() - named.size();
    if (numeric) {
      EXPECT_EQ(first_named, std::min<std::size_t>(kNdxReadAhead, c.records));
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
      std::size_t read_at = first_named + i;
      EXPECT_EQ(named[i].first, walked[read_at]) << i;
      EXPECT_GE(read_at, named[i].second + 1) << i;
      EXPECT_LE(read_at, named[i].second + 2 * kNdxReadAhead) << i;
    }
  }
}

// A step of a walk takes the cursor where next() does and gives the record record() and the
// records ahead records_ahead() give there, entry after entry to the end, where both stop and
// leave the cursor as it was. Trees of small and of numeric leaves, empty, of one leaf and of
// many, filled by random inserts and thinned by random removals (part-filled leaves).
TEST(NdxTree, AStepOfAWalkIsNextThenRecordThenTheRecordsAhead) {
  struct Case {
    int key_length;
    std::uint32_t records;
    std::uint32_t removed;
  };
  for (Case c : {Case{100, 0, 0}, Case{100, 1, 0}, Case{100, 300, 120}, Case{8, 5, 0},
                 Case{8, 31, 0}, Case{8, 32, 0}, Case{8, 2000, 0}, Case{8, 2000, 1500}}) {
    SCOPED_TRACE("key length " + std::to_string(c.key_length) + ", " + std::to_string(c.records) +
                 " records, " + std::to_string(c.removed) + " removed");
    ScratchDir dir;
    std::string path = dir.file("S.NDX");
    bool numeric = c.key_length == 8;
    ASSERT_EQ(create_index(path, "S", numeric, c.key_length, false), 0);
    auto ndx = NdxIndex::open(path, "S.NDX");
    ASSERT_TRUE(ndx);
    std::mt19937 random(c.records + c.removed);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::uint32_t record = 1; record <= c.records; ++record) {
      double number = static_cast<double>(random() % 500);
      std::string text = padded(std::to_string(random() % 500), c.key_length);
      std::string key = numeric ? std::string(reinterpret_cast<const char*>(&number), 8) : text;
      ASSERT_TRUE(ndx->insert(reinterpret_cast<const unsigned char*>(key.data()), record));
      entries.emplace_back(key, record);
    }
    std::shuffle(entries.begin(), entries.end(), random);
    for (std::uint32_t i = 0; i < c.removed; ++i) {
      ASSERT_TRUE(ndx->remove(reinterpret_cast<const unsigned char*>(entries[i].first.data()),
                              entries[i].second));
    }
    NdxCursor stepped;
    NdxCursor general;
    ASSERT_EQ(ndx->first(&stepped), ndx->first(&general));
    std::size_t steps = 0;
    for (bool more = stepped.valid(); more; ++steps) {
      std::uint32_t record = 0;
      std::uint32_t ahead[kNdxReadAhead];
      int count = -1;
      more = ndx->step(&stepped, &record, ahead, &count);
      ASSERT_EQ(more, ndx->next(&general)) << steps;
      ASSERT_EQ(ndx->record(stepped), ndx->record(general)) << steps;
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(ndx->key(stepped)), c.key_length),
                std::string(reinterpret_cast<const char*>(ndx->key(general)), c.key_length))
          << steps;
      if (!more) break;
      EXPECT_EQ(record, ndx->record(general)) << steps;
      std::uint32_t expected[kNdxReadAhead];
      int expected_count = ndx->records_ahead(general, expected);
      ASSERT_EQ(count, expected_count) << steps;
      for (int i = 0; i < count; ++i) EXPECT_EQ(ahead[i], expected[i]) << steps << " " << i;
    }
    EXPECT_EQ(steps + (c.records > c.removed ? 1 : 0), c.records - c.removed)
        << "one step less than entries";
  }
}

// The bytes of a block that mean something: the key count, and per entry the child, the
// record number and the key; the extra pointer of a branch.
std::string meaningful(const std::string& file, const NdxHeader& header, std::uint32_t block) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data()) + block * 512;
  int n = b[0] | (b[1] << 8);
  std::string out(reinterpret_cast<const char*>(b), 2);
  for (int i = 0; i < n; ++i) {
    out.append(reinterpret_cast<const char*>(b + 4 + i * header.group_length),
               8 + header.key_length);
  }
  bool leaf = (b[4] | b[5] | b[6] | b[7]) == 0;
  if (!leaf) out.append(reinterpret_cast<const char*>(b + 4 + n * header.group_length), 4);
  return out;
}

struct RebuildCase {
  const char* table;
  const char* index;
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
  *os << c.index;
}

class RebuildLayout : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildLayout, ReindexWritesTheTreeDbaseBuilt) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  std::string table = copy_fixture(GetParam().table, dir);
  std::string index = copy_fixture(GetParam().index, dir);
  std::string original = read_file(index);
  ASSERT_GE(table_open(table), 0);
  int reference = index_open(index);
  ASSERT_GE(reference, 0);
  ASSERT_EQ(reindex(reference), 0);
  store_reset();
  std::string rebuilt = read_file(index);
  ASSERT_EQ(rebuilt.size(), original.size());
  EXPECT_EQ(rebuilt.substr(0, 4), original.substr(0, 4));  // the same root
  auto ndx = NdxIndex::open(index, "X.NDX");
  ASSERT_TRUE(ndx);
  for (std::uint32_t block = 1; block < ndx->header().block_count; ++block) {
    EXPECT_EQ(meaningful(rebuilt, ndx->header(), block), meaningful(original, ndx->header(), block))
        << "block " << block;
  }
  EXPECT_TRUE(errors.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RebuildLayout,
    ::testing::Values(RebuildCase{"perl-xbase/ndx-num.dbf", "perl-xbase/ndx-num.ndx"},
                      RebuildCase{"ndbfreaderex/test_ix.DBF", "ndbfreaderex/test_ix.NDX"},
                      RebuildCase{"xbase-format-doc/test.dbf", "xbase-format-doc/test.ndx"}));

TEST(NdxTree, RebuildOfAnEmptyTableIsOneEmptyLeaf) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  ASSERT_EQ(create_table(dir.file("E.DBF"), {{"N", 'N', 3, 0}}, 2026, 1, 1), 0);
  ASSERT_EQ(create_index(dir.file("E.NDX"), "N", true, 8, false), 0);
  ASSERT_GE(table_open(dir.file("E")), 0);
  ASSERT_GE(index_open(dir.file("E")), 0);
  ASSERT_EQ(reindex(-1), 0);
  store_reset();
  std::string bytes = read_file(dir.file("E.NDX"));
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\x02\0\0\0", 8));
  EXPECT_EQ(bytes.substr(512), std::string(512, '\0'));
}

TEST(NdxTree, KeysMovedOutOfADeepTreeStayVisibleToIndexDump) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  ASSERT_EQ(create_table(dir.file("K.DBF"), {{"K", 'C', 100, 0}}, 2026, 1, 1), 0);
  ASSERT_EQ(create_index(dir.file("K.NDX"), "K", false, 100, false), 0);  // 4 keys per block
  ASSERT_GE(table_open(dir.file("K")), 0);
  int index = index_open(dir.file("K"));
  std::mt19937 random(2);
  for (int i = 0; i < 120; ++i) {
    fill_record({{"K", "a" + std::to_string(1000 + random() % 500)}});
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(reindex(index), 0);
  for (int step = 1; step <= 400; ++step) {  // keys leave the tree's left part, then come back
    long record = static_cast<long>(random() % 120) + 1;
    go_record(record);
    fill_record({{"K", (step <= 200 ? "z" : "a") + std::to_string(1000 + random() % 500)}});
    ASSERT_EQ(write_record(record), 0);
    if (step % 50 != 0) continue;
    ASSERT_EQ(store_check_index(index), std::vector<std::string>()) << step;
    std::string ours;
    for (const auto& entry : store_index_entries(index))
      ours += std::to_string(entry.second) + "\n";
    std::string dumped =
        command_output("index_dump '" + dir.file("K.NDX") + "' x | awk '{print $NF}'");
    ASSERT_EQ(dumped, ours) << step;
  }
  EXPECT_TRUE(errors.errors().empty());
}

// An index file of more than a huge page (its image is then held apart from the small ones) is
// rebuilt, opened again from the file and walked, in (key, record) order throughout.
TEST(NdxTree, AnIndexOfMoreThanAHugePageIsRebuiltOpenedAndWalkedInOrder) {
  ScratchDir dir;
  ErrorRecorder errors;
  start_store();
  ASSERT_EQ(create_table(dir.file("T.DBF"), {{"NAME", 'C', 100, 0}}, 1991, 5, 23), 0);
  ASSERT_EQ(create_index(dir.file("T.NDX"), "NAME", false, 100, false), 0);
  ASSERT_GE(table_open(dir.file("T")), 0);
  constexpr long kRecords = 20000;  // 4 keys a block: about 5,000 blocks, 2.6 MB
  std::mt19937 random(2);
  std::vector<std::pair<std::string, long>> expected;
  for (long n = 1; n <= kRecords; ++n) {
    std::string name = "player " + std::to_string(random() % 5000);
    fill_record({{"NAME", name}});
    ASSERT_EQ(append_record(), 0);
    expected.emplace_back(padded(name, 100), n);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<long> in_order;
  for (const auto& entry : expected) in_order.push_back(entry.second);
  auto walked = [] {
    std::vector<long> order;
    for (int r = go_top(); r == 0; r = skip(1)) order.push_back(record_number());
    return order;
  };
  int index = index_open(dir.file("T"));
  ASSERT_GE(index, 0);
  EXPECT_EQ(errors.numbers(), std::vector<int>{140}) << "the empty index is behind its table";
  errors.clear();
  ASSERT_EQ(reindex(index), 0);
  EXPECT_EQ(walked(), in_order);
  ASSERT_EQ(close_all(), 0);
  ASSERT_GE(table_open(dir.file("T")), 0);
  index = index_open(dir.file("T"));
  ASSERT_GE(index, 0);
  EXPECT_GT(store_state().index(index)->ndx->file().size(), 2 << 20);
  EXPECT_EQ(walked(), in_order);
  EXPECT_EQ(store_check_index(index), std::vector<std::string>());
  EXPECT_TRUE(errors.errors().empty());
}

}  // namespace
}  // namespace cb::test
