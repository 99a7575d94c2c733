// The integrity check reads a key that is one numeric field straight from the record bytes:
// on tables and indexes damaged at random (fields changed under the indexes, entries naming
// other records or holding other keys, damaged records), it finds exactly what the check that
// has the evaluator work out every key finds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

constexpr int kBlock = 512;
constexpr const char* kFiles[] = {"CHESS2.DBF", "CH2.NDX", "CH3.NDX", "CHR.NDX"};

// CHESS2 with its two indexes and one more on RESULT (a field with decimals, the expression
// in another letter case with blanks round it), filled with games of random values.
void make_games(const ScratchDir& dir, std::mt19937& random) {
  create_chess_tables(dir);
  ASSERT_EQ(create_index(dir.file("CHR.NDX"), " result ", true, 8, false), 0);
  start_store();
  int table = table_open(dir.file("CHESS2"));
  ASSERT_GE(table, 0);
  for (const char* index : {"CH2", "CH3", "CHR"}) ASSERT_GE(index_open(dir.file(index)), 0);
  const char* results[] = {"1.0", "0.5", "0.0", "2.0", " .5", ""};
  for (int n = 0; n < 400; ++n) {
    fill_record({{"PLAYER", std::to_string(random() % 40)},
                 {"GAME_NO", std::to_string(random() % 300)},
                 {"RESULT", results[random() % 6]}});
    ASSERT_EQ(append_record(), 0);
  }
  ASSERT_EQ(close_all(), 0);  // a clean close: no change left marked as under way
  store_reset();
}

struct FieldAt {
  int offset;
  int width;
};

// Where a field lies in the records, from the table's field descriptors.
FieldAt field_at(const std::string& table, const char* name) {
  int offset = 1;
  for (std::size_t at = 32; at + 32 <= table.size() && table[at] != 0x0D; at += 32) {
    int width = static_cast<unsigned char>(table[at + 16]);
    if (std::strcmp(table.c_str() + at, name) == 0) return {offset, width};
    offset += width;
  }
  ADD_FAILURE() << name << " not found";
  return {1, 1};
}

// One random change: a key field's bytes in a record, a record's deletion mark, or a leaf
// entry's record number or key in one of the indexes.
void damage(const ScratchDir& dir, std::mt19937& random) {
  std::string table = read_file(dir.file("CHESS2.DBF"));
  const int header =
      static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
  const int length =
      static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
  const long records = (static_cast<long>(table.size()) - header) / length;
  const FieldAt fields[] = {field_at(table, "PLAYER"), field_at(table, "GAME_NO"),
                            field_at(table, "RESULT")};
  const char characters[] = " 0123456789-.+eA*";
  switch (random() % 4) {
    case 0: {  // a key field changed under the indexes
      long record = static_cast<long>(random() % static_cast<unsigned>(records));
      const FieldAt& f = fields[random() % 3];
      std::size_t at = static_cast<std::size_t>(header + record * length + f.offset +
                                                static_cast<int>(random() % f.width));
      table[at] = characters[random() % (sizeof characters - 1)];
      write_file(dir.file("CHESS2.DBF"), table);
      return;
    }
    case 1: {  // a damaged record
      long record = static_cast<long>(random() % static_cast<unsigned>(records));
      table[static_cast<std::size_t>(header + record * length)] = 'X';
      write_file(dir.file("CHESS2.DBF"), table);
      return;
    }
    default: {  // a leaf entry naming another record, or holding another key
      std::string name = kFiles[1 + random() % 3];
      std::string index = read_file(dir.file(name));
      std::size_t blocks = index.size() / kBlock;
      for (int tries = 0; tries < 50; ++tries) {
        std::size_t block = 1 + random() % (blocks - 1);
        unsigned char* b = reinterpret_cast<unsigned char*>(&index[block * kBlock]);
        int count = b[0] | (b[1] << 8);
        std::uint32_t child;
        std::memcpy(&child, b + 4, 4);
        if (count == 0 || child != 0) continue;  // not a leaf
        unsigned char* entry = b + 4 + (random() % count) * 16;
        if (random() % 2 == 0) {
          auto record = static_cast<std::uint32_t>(random() % (records + 2));
          std::memcpy(entry + 4, &record, 4);
        } else {
          double key = static_cast<double>(random() % 40) / (random() % 2 == 0 ? 1 : 2);
          std::memcpy(entry + 8, &key, 8);
        }
        break;
      }
      write_file(dir.file(name), index);
      return;
    }
  }
}

TEST(StoreCheckKeys, FieldKeysFromTheBytesFindWhatTheEvaluatorFinds) {
  std::mt19937 random(24);
  ScratchDir dir;
  make_games(dir, random);
  std::vector<std::string> sound;
  for (const char* name : kFiles) sound.push_back(read_file(dir.file(name)));
  int rounds_with_key_problems = 0;
  for (int round = 0; round < 60; ++round) {
    for (std::size_t i = 0; i < sound.size(); ++i) write_file(dir.file(kFiles[i]), sound[i]);
    for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) {
      damage(dir, random);
    }
    ErrorRecorder errors;
    start_store();
    ASSERT_GE(table_open(dir.file("CHESS2")), 0);
    bool key_problem = false;
    for (const char* name : {"CH2", "CH3", "CHR"}) {
      int index = index_open(dir.file(name));
      if (index < 0) continue;
      std::vector<std::string> fast = store_check_index(index);
      EXPECT_EQ(fast, store_check_index(index, CheckKeys::kEvaluator))
          << "round " << round << " " << name;
      for (const std::string& problem : fast) {
        key_problem |= problem.find("key differs") != std::string::npos;
      }
    }
    rounds_with_key_problems += key_problem ? 1 : 0;
    store_reset();
  }
  EXPECT_GT(rounds_with_key_problems, 20);  // the damage reached the keys
}

}  // namespace
}  // namespace cb::test
