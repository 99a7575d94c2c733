// The club's example tables written by our own code, read back by independent dBASE readers:
// Perl XBase's dbf_dump and index_dump, python3-dbf and python3-dbfread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

using Rows = std::vector<std::string>;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t first = text.find_first_not_of(' ');
  // Text of blanks alone is already emptied by the loop above, so it gives "" here. Only spaces
  // go; tabs stay.
  return first == std::string::npos ? "" : text.substr(first);
}

// %g keeps six significant digits and drops trailing zeros, so "1.0" and "1" both become "1" and a
// reader's way of printing decimals does not count as a difference.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The live records of the selected table, one row per record, fields joined by "|": character
// and date fields as stored less their blanks, numbers as %g.
Rows our_rows() {
  Rows rows;
  int count = field_count();
  for (long n = 1; n <= record_count(); ++n) {
    // Field reads below take their value from the current record, so the walk moves the store to
    // each number in turn and leaves it on the last one.
    go_record(n);
    if (is_deleted()) continue;
    std::string row;
    for (int i = 1; i <= count; ++i) {
      FieldRef field = field_ref_by_number(i);
      // The separator depends on the column, not on whether the row has text yet: an empty first
      // field still gives a row that starts with "|".
      if (i > 1) row += "|";
      row +=
          field_type(field) == 'N' ? number_text(field_number(field)) : trimmed(field_text(field));
    }
    rows.push_back(row);
  }
  return rows;
}

Rows lines_of(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  // A final newline adds no empty row, but a blank line in the middle stays as one, so row counts
  // remain comparable.
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// dbf_dump's rows with its ":" separators, its numbers put as %g.
Rows dbf_dump_rows(const std::string& path, const std::string& numeric_columns) {
  Rows rows;
  for (const std::string& line : lines_of(command_output("dbf_dump --fs '|' '" + path + "'"))) {
    std::istringstream in(line);
    std::string row;
    int column = 0;
    for (std::string value; std::getline(in, value, '|'); ++column) {
      if (column > 0) row += "|";
      // numeric_columns holds one digit per numeric column, counted from 0: "0289" marks columns
      // 0, 2, 8 and 9. Column 10 becomes ':' and so matches no digit; only the first ten columns
      // can be marked.
      bool numeric = numeric_columns.find(static_cast<char>('0' + column)) != std::string::npos;
      // std::stod throws on an empty value, so a column may be marked numeric only if dbf_dump
      // prints a number there in every row.
      row += numeric ? number_text(std::stod(value)) : trimmed(value);
    }
    // getline gives no value after a closing separator: "7|x|" splits into 7 and x alone, while
    // our_rows() has "7|x|" for the same record.
    if (!line.empty() && line.back() == '|') row += "|";  // a last field that is empty
    rows.push_back(row);
  }
  return rows;
}

// Prints rows in the form our_rows() builds, so the lines compare directly: None as empty, dates
// as YYYYMMDD, numbers as %g. The dbf module also yields deleted records, hence the explicit
// filter in that branch.
const char* kPythonRows = R"(
import sys, datetime
def text(v):
    if v is None: return ''
    if isinstance(v, datetime.date): return v.strftime('%Y%m%d')
    if isinstance(v, (int, float)): return '%g' % v
    return str(v).strip()
if sys.argv[1] == 'dbf':
    import dbf
    t = dbf.Table(sys.argv[2]); t.open(dbf.READ_ONLY)
    for r in t:
        if not dbf.is_deleted(r): print('|'.join(text(v) for v in r))
    t.close()
else:
    import dbfread
    for r in dbfread.DBF(sys.argv[2]): print('|'.join(text(v) for v in r.values()))
)";

Rows python_rows(const ScratchDir& dir, const std::string& reader, const std::string& path) {
  // Error output is merged into the rows, so a Python failure, such as a module that is not
  // installed, shows up in the failed comparison.
  write_file(dir.file("rows.py"), kPythonRows);
  return lines_of(command_output("/usr/bin/python3 '" + dir.file("rows.py") + "' " + reader + " '" +
                                 path + "' 2>&1"));
}

// index_dump's entries: (key as printed, record number).
std::vector<std::pair<std::string, long>> index_dump_entries(const std::string& path) {
  std::vector<std::pair<std::string, long>> entries;
  for (const std::string& line : lines_of(command_output("index_dump '" + path + "' x"))) {
    // The record number follows the last blank, so a key may hold blanks itself: "500 12" gives
    // key "500", record 12.
    std::size_t blank = line.find_last_of(' ');
    if (blank == std::string::npos) continue;
    entries.emplace_back(trimmed(line.substr(0, blank)), std::stol(line.substr(blank + 1)));
  }
  return entries;
}

class ExampleTables : public ::testing::Test {
 protected:
  void SetUp() override {
    create_chess_tables(dir_);
    start_store();
    // index_open takes no table argument, so each index is opened right after its own table: CH2
    // and CH3 follow CHESS2, CH4 follows CHESS3.
    chess1_ = table_open(dir_.file("CHESS1"));
    ch1_ = index_open(dir_.file("CH1"));
    chess2_ = table_open(dir_.file("CHESS2"));
    ch2_ = index_open(dir_.file("CH2"));
    ch3_ = index_open(dir_.file("CH3"));
    chess3_ = table_open(dir_.file("CHESS3"));
    ch4_ = index_open(dir_.file("CH4"));
    // A failed ASSERT inside fill_data returns from that function only; googletest still skips the
    // test body, because the failure happened during SetUp.
    fill_data();
    ASSERT_TRUE(errors_.errors().empty());
  }

  void fill_data() {
    table_select(chess1_);
    fill_record({{"OPTION", "1"},
                 {"YOURN", "A. N. Other"},
                 {"FROM_NO", "1"},
                 {"TO_NO", "999"},
                 {"MOVEMENT", "50"},
                 {"PAGE", "60"},
                 {"PAUSE", "0"},
                 {"REPTYPE", "1"}});
    ASSERT_EQ(append_record(), 0);
    // The fixed seed gives the same games on each run, so a failure can be repeated.
    std::mt19937 random(3);
    const char* results[] = {"1.0", "0.5", "0.0"};
    const char* events[] = {"Hastings", "Oxford City", "Bristol"};
    for (int table : {chess2_, chess3_}) {
      table_select(table);
      for (int i = 0; i < 120; ++i) {
        std::vector<std::pair<std::string, std::string>> values = {
            {"GAME_NO", std::to_string(random() % 999 + 1)},
            {"DATE", "1991" + std::string(random() % 2 ? "05" : "11") + "2" +
                         std::to_string(random() % 9 + 1)},
            {"EVENT", events[random() % 3]},
            {"WHITE", "White " + std::to_string(i)},
            {"BLACK", "Black " + std::to_string(i)},
            {"GRADE", std::to_string(100 + random() % 100)},
            {"RESULT", results[random() % 3]},
            {"MOVES", std::to_string(20 + random() % 60)},
            {"NOTES", i % 4 == 0 ? "mate" : ""}};
        if (table == chess2_) {
          // 120 games share at most 40 players, so CH2 must hold equal keys, which puts the order
          // of ties to the test.
          int player = static_cast<int>(random() % 40 + 1);
          values.push_back({"PLAYER", std::to_string(player)});
          values.push_back({"NAME", "Player " + std::to_string(player)});
        }
        fill_record(values);
        ASSERT_EQ(append_record(), 0);
      }
      // Some keys change, one record is marked deleted.
      for (long n : {5L, 50L, 99L}) {
        go_record(n);
        FieldRef game = field_ref("GAME_NO");
        // Overwrites the raw field in the record, without a terminator; write_record then has to
        // move the index entry. Records 5, 50 and 99 end up together under key 500.
        std::copy_n("500", 3, field_raw(game));
        ASSERT_EQ(write_record(n), 0);
      }
      // Deleting only marks the record: it still counts in record_count() and keeps its index
      // entries, but our_rows() leaves it out.
      ASSERT_EQ(delete_record(7), 0);
    }
    // The readers work on the files, so everything is closed first; the restarted store has no
    // table open, and check_table opens what it needs.
    ASSERT_EQ(close_all(), 0);
    store_reset();
    start_store();
  }

  // Checks one table against all three readers, and its indexes against index_dump.
  void check_table(const std::string& name, const std::string& numeric_columns,
                   const std::vector<std::pair<std::string, std::string>>& indexes) {
    std::string path = dir_.file(name + ".DBF");
    ASSERT_GE(table_open(dir_.file(name)), 0);
    Rows ours = our_rows();
    // Without this, readers that all returned nothing would agree with an empty table.
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(dbf_dump_rows(path, numeric_columns), ours) << name;
    EXPECT_EQ(python_rows(dir_, "dbf", path), ours) << name;
    EXPECT_EQ(python_rows(dir_, "dbfread", path), ours) << name;
    for (const auto& [index, key_field] : indexes) {
      int reference = index_open(dir_.file(index));
      ASSERT_GE(reference, 0);
      EXPECT_EQ(store_check_index(reference), std::vector<std::string>()) << index;
      // The right key order, worked out here from the records themselves.
      FieldRef key = field_ref(key_field);
      std::vector<std::pair<double, long>> expected;
      // Deleted records are included here, unlike in our_rows(), since the index still lists them.
      for (long n = 1; n <= record_count(); ++n) {
        go_record(n);
        expected.emplace_back(field_number(key), n);
      }
      // Sorts pairs as numbers, then by record: 60 comes before 500, though as text it would not,
      // and the 500s run (500, 5), (500, 50), (500, 99) among any others.
      std::sort(expected.begin(), expected.end());
      std::vector<std::pair<std::string, long>> dumped;
      for (const auto& [value, n] : expected) dumped.emplace_back(number_text(value), n);
      EXPECT_EQ(index_dump_entries(dir_.file(index + ".NDX")), dumped) << index;
    }
    store_reset();
    start_store();
  }

  ScratchDir dir_;
  ErrorRecorder errors_;
  int chess1_ = -1, chess2_ = -1, chess3_ = -1, ch1_ = -1, ch2_ = -1, ch3_ = -1, ch4_ = -1;
};

TEST_F(ExampleTables, ReadBackRecordForRecordAndInKeyOrderByOtherTools) {
  check_table("CHESS1", "02345678", {{"CH1", "OPTION"}});
  check_table("CHESS2", "0289", {{"CH2", "PLAYER"}, {"CH3", "GAME_NO"}});
  // CHESS3's columns: GAME_NO 0, GRADE 5, RESULT 6, MOVES 7.
  check_table("CHESS3", "0567", {{"CH4", "GAME_NO"}});
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ExampleTables, HeadersCarryTheDateAndCountOtherToolsRead) {
  std::string out = command_output(
      "/usr/bin/python3 -c \"import dbfread; t = dbfread.DBF('" + dir_.file("CHESS2.DBF") +
      "'); print(t.date.year >= 2024, len(t.fields), t.header.numrecords)\"");
  // The count of 120 includes record 7, which is only marked deleted.
  EXPECT_EQ(out, "True 11 120\n");
}

// python-dbf does not heed our lock: while the store holds CHESS2 open it appends a game of its
// own. The store's next game goes after it, and the index that python-dbf did not keep is
// found behind the table at the next open and rebuilt by a reindex.
TEST(OutsideAppend, AGameAddedByPythonDbfWhileTheStoreHoldsTheTableIsKept) {
  ScratchDir dir;
  ErrorRecorder errors;
  create_chess_tables(dir);
  start_store();
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  ASSERT_GE(index_open(dir.file("CH2")), 0);
  for (const char* player : {"4", "2", "6"}) {
    fill_record({{"PLAYER", player}, {"NAME", std::string("Ours ") + player}});
    ASSERT_EQ(append_record(), 0);
  }
  // Puts the three games in the file before Python opens it; its count of 4 below depends on that.
  ASSERT_EQ(flush_table(-1), 0);
  std::string path = dir.file("CHESS2.DBF");
  write_file(dir.file("append.py"), R"(
import sys, dbf
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)
t.append({'player': 77, 'name': 'From python', 'game_no': 7})
t.close()
print(len(t))
)");
  ASSERT_EQ(command_output("/usr/bin/python3 '" + dir.file("append.py") + "' '" + path + "' 2>&1"),
            "4\n");
  fill_record({{"PLAYER", "8"}, {"NAME", "Ours 8"}});
  ASSERT_EQ(append_record(), 0);
  // The store itself had added three records. Number 5 shows that it took up the file's new count;
  // going by its own, it would have written over Python's game at 4.
  EXPECT_EQ(record_number(), 5);
  ASSERT_EQ(close_all(), 0);
  EXPECT_TRUE(errors.errors().empty());
  store_reset();

  EXPECT_EQ(python_rows(dir, "dbfread", path).size(), 5u);
  std::string names = command_output(
      "/usr/bin/python3 -c \"import sys, dbfread; print([r['NAME'] for r in "
      "dbfread.DBF(sys.argv[1])])\" '" + path + "' 2>&1");
  EXPECT_EQ(names, "['Ours 4', 'Ours 2', 'Ours 6', 'From python', 'Ours 8']\n");

  start_store();
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  int ch2 = index_open(dir.file("CH2"));
  // CH2 holds players 4, 2, 6 and 8 but not 77: four entries for five records. The open reports
  // this, yet still returns a reference that reindex can use.
  EXPECT_EQ(errors.numbers(), std::vector<int>{140}) << "CH2 lacks python-dbf's game";
  // Clears the expected 140, so that the last check covers the reindex alone.
  errors.clear();
  EXPECT_EQ(reindex(ch2), 0);
  EXPECT_EQ(store_check_index(ch2), std::vector<std::string>());
  EXPECT_TRUE(errors.errors().empty());
}

}  // namespace
}  // namespace cb::test
