// Every write an operation makes, failed, cut short and met by a full disk in turn: the
// operation reports 160 and fails (a short write is retried and succeeds), and afterwards,
// whether the tables were closed or the program's state dropped, the files on disk hold a
// whole table that other readers read, with every record that was there before, and indexes
// that check clean or are restored by a reindex.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "clubbook/store/append_batch.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

constexpr int kGames = 31;  // the leaves of CH2 and CH3 are full: the next key splits them

void add_games(int from, int to) {
  for (int n = from; n <= to; ++n) {
    std::string number = std::to_string(n);
    fill_record({{"PLAYER", number}, {"GAME_NO", number}, {"NAME", "Player " + number}});
    ASSERT_EQ(append_record(), 0);
  }
}

void open_games(const ScratchDir& dir, bool with_indexes) {
  create_chess_tables(dir);
  ASSERT_GE(table_open(dir.file("CHESS2")), 0);
  if (with_indexes) {
    ASSERT_GE(index_open(dir.file("CH2")), 0);
    ASSERT_GE(index_open(dir.file("CH3")), 0);
  }
}

void open_club(const ScratchDir& dir) {
  open_games(dir, true);
  add_games(1, kGames);
}

// The club's tables after an append whose index blocks missed the file: they are pending.
void open_club_with_pending_blocks(const ScratchDir& dir) {
  open_club(dir);
  fill_record({{"PLAYER", "40"}, {"GAME_NO", "40"}});
  file_inject_write_fault(2, WriteFault::kFail);  // the record and its count land
  EXPECT_EQ(append_record(), -1);
  file_clear_write_fault();
}

// The record images of new games, as an import hands them to append_records: enough of them
// to split the leaves of both indexes on the way.
std::vector<std::string> new_game_images() {
  std::vector<std::string> images;
  for (int n = 40; n < 46; ++n) {
    std::string number = std::to_string(n);
    fill_record({{"PLAYER", number}, {"GAME_NO", number}, {"NAME", "Imported " + number}});
    std::size_t length = 1;
    for (int f = 1; f <= field_count(); ++f) length += field_width(field_ref_by_number(f));
    images.emplace_back(field_raw(field_ref_by_number(1)) - 1, length);
  }
  return images;
}

// append_records with the indexes taking the new records one way.
int append_updating(IndexUpdate update) {
  TableAppend append(AppendSettings{update, {}});
  for (const std::string& image : new_game_images()) append.add(image);
  switch (append.finish().end) {
    case AppendEnd::kAdded:
      return 0;
    case AppendEnd::kNotUndone:
      return kAppendNotUndone;
    default:
      return -1;
  }
}

struct Operation {
  const char* name;
  std::function<void(const ScratchDir&)> prepare;
  std::function<int()> run;
  // Adds several records, all or nothing: a failure on a disk that still takes writes inside
  // its files (a full one) cuts the table back to its old records; on a disk that fails every
  // write the records added so far stay, whole and counted, and so they may after a death.
  bool all_or_nothing = false;
};

const Operation kOperations[] = {
    {"append_record", open_club,
     [] {
       fill_record({{"PLAYER", "40"}, {"GAME_NO", "40"}, {"NAME", "New"}});
       return append_record();
     }},
    {"write_record", open_club,
     [] {
       go_record(5);
       fill_record({{"PLAYER", "45"}, {"GAME_NO", "45"}, {"NAME", "Changed"}});
       return write_record(5);
     }},
    {"delete_record", open_club, [] { return delete_record(5); }},
    {"recall_record",
     [](const ScratchDir& dir) {
       open_club(dir);
       ASSERT_EQ(delete_record(5), 0);
     },
     [] { return recall_record(5); }},
    {"reindex",
     [](const ScratchDir& dir) {
       open_games(dir, false);  // the games are added while the indexes are not open
       add_games(1, 200);
       ASSERT_GE(index_open(dir.file("CH2")), 0);
       ASSERT_GE(index_open(dir.file("CH3")), 0);
     },
     [] { return reindex(-1); }},
    {"flush_table", open_club_with_pending_blocks, [] { return flush_table(-1); }},
    {"close_all", open_club_with_pending_blocks, [] { return close_all(); }},
    {"append_records", open_club, [] { return append_records(new_game_images()); }, true},
    {"append_rebuilding", open_club, [] { return append_updating(IndexUpdate::kRebuild); }, true},
    {"append_entries", open_club, [] { return append_updating(IndexUpdate::kEntries); }, true},
    {"pack_table",
     [](const ScratchDir& dir) {
       open_club(dir);
       for (long record : {5, 7, 20}) ASSERT_EQ(delete_record(record), 0);
     },
     [] { return pack_table() == 3 ? 0 : -1; }},
};

// A table file cut into its parts.
struct TableImage {
  std::string descriptors;  // the header after the count
  long counted = 0;         // the header's record count
  std::vector<std::string> records;
  std::string tail;  // the bytes after the last whole record
};

TableImage table_image(const std::string& bytes) {
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  TableImage image;
  std::size_t header_length = u16(8);
  std::size_t record_length = u16(10);
  image.counted = u16(4) | static_cast<long>(u16(6)) << 16;
  image.descriptors = bytes.substr(8, header_length - 8);
  std::size_t at = header_length;
  // Readers stop at the end mark: a record still beginning with it is an append whose first
  // byte was never written.
  for (; at + record_length <= bytes.size() && bytes[at] != '\x1a'; at += record_length) {
    image.records.push_back(bytes.substr(at, record_length));
  }
  image.tail = bytes.substr(at);
  return image;
}

long count_lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// What expect_whole_table and expect_table_after_death both check: the end mark (or nothing)
// right after the records, the same fields, as many records as before or after the operation (or,
// with some_added, any number between), and each record as before or as the operation makes it.
void expect_records_before_or_done(const TableImage& now, const TableImage& before,
                                   const TableImage& done, bool some_added) {
  EXPECT_TRUE(now.tail.empty() || now.tail[0] == '\x1a') << "bytes after the last record";
  EXPECT_EQ(now.descriptors, before.descriptors);
  bool in_between = some_added && now.records.size() >= before.records.size() &&
                    now.records.size() <= done.records.size();
  EXPECT_TRUE(now.records.size() == before.records.size() ||
              now.records.size() == done.records.size() || in_between)
      << now.records.size() << " records";
  for (std::size_t i = 0; i < now.records.size(); ++i) {
    bool as_before = i < before.records.size() && now.records[i] == before.records[i];
    bool as_done = i < done.records.size() && now.records[i] == done.records[i];
    EXPECT_TRUE(as_before || as_done) << "record " << i + 1 << ": " << now.records[i];
  }
}

// The table as it stands: whole, every record as it was before the operation or as the
// operation makes it, and read by the other readers.
// With some_added, any number of the new records from none to all may stand.
void expect_whole_table(const std::string& path, const TableImage& before, const TableImage& done,
                        bool some_added = false) {
  std::string bytes = read_file(path);
  TableImage now = table_image(bytes);
  EXPECT_EQ(now.counted, static_cast<long>(now.records.size())) << "the header counts";
  expect_records_before_or_done(now, before, done, some_added);
  long live = 0;
  for (const std::string& record : now.records) live += record[0] != '*';
  // Many points of failure leave the same bytes: the other readers read each table once.
  static std::set<std::string> read_by_others;
  if (!read_by_others.insert(bytes).second) return;
  EXPECT_EQ(count_lines(command_output("dbf_dump '" + path + "' 2>&1")), live) << "dbf_dump";
  EXPECT_EQ(
      command_output("/usr/bin/python3 -c \"import dbfread, sys; t = dbfread.DBF(sys.argv[1]); "
                     "print(len(list(t)) + len(list(t.deleted)))\" '" +
                     path + "' 2>&1"),
      std::to_string(now.records.size()) + "\n")
      << "dbfread";
}

// Opens the tables afresh: each index checks clean, or a reindex makes it so. Whether a
// reindex was needed.
bool expect_sound_indexes(const ScratchDir& dir) {
  start_store();
  ErrorRecorder errors;
  EXPECT_GE(table_open(dir.file("CHESS2")), 0);
  bool reindexed = false;
  for (const char* name : {"CH2", "CH3"}) {
    EXPECT_EQ(read_file(dir.file(std::string(name) + ".NDX")).size() % 512, 0u) << name;
    int index = index_open(dir.file(name));
    EXPECT_GE(index, 0) << name;
    if (store_check_index(index).empty()) continue;
    reindexed = true;
    // A tree whose blocks were partly rewritten may be found damaged (140) on the way.
    std::vector<int> found = errors.numbers();
    EXPECT_EQ(std::count(found.begin(), found.end(), 140), static_cast<long>(found.size()));
    errors.clear();
    EXPECT_EQ(reindex(index), 0) << name;
    EXPECT_EQ(store_check_index(index), std::vector<std::string>()) << name;
  }
  EXPECT_TRUE(errors.errors().empty()) << errors.numbers().front();
  store_reset();
  return reindexed;
}

enum class Ending { kCloseAll, kStoreReset };

struct Kind {
  WriteFault fault;
  const char* name;
};
const Kind kKinds[] = {{WriteFault::kFail, "failed write"},
                       {WriteFault::kShort, "short write"},
                       {WriteFault::kDiskFull, "disk full"}};

class WriteFaults : public ::testing::TestWithParam<Operation> {
 protected:
  // The table after the operation met no fault.
  TableImage run_unhurt(const Operation& operation) {
    ScratchDir dir;
    start_store();
    ErrorRecorder errors;
    operation.prepare(dir);
    EXPECT_EQ(operation.run(), 0);
    TableImage done = table_image(read_file(dir.file("CHESS2.DBF")));
    store_reset();
    return done;
  }

  // Runs the operation with the fault after `point` writes; whether the fault was met.
  bool run_faulted(const Operation& operation, const Kind& kind, int point, Ending ending,
                   const TableImage& done) {
    ScratchDir dir;
    start_store();
    ErrorRecorder errors;
    operation.prepare(dir);
    TableImage before = table_image(read_file(dir.file("CHESS2.DBF")));
    errors.clear();
    file_inject_write_fault(point, kind.fault);
    int result = operation.run();
    bool met = file_write_fault_met();
    file_clear_write_fault();
    std::vector<int> reported = errors.numbers();
    if (!met || kind.fault == WriteFault::kShort) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(reported, std::vector<int>());
    } else if (operation.all_or_nothing && kind.fault == WriteFault::kFail) {
      EXPECT_TRUE(result == -1 || result == kAppendNotUndone) << result;
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_NE(std::find(reported.begin(), reported.end(), 160), reported.end());
      EXPECT_EQ(std::count(reported.begin(), reported.end(), 160),
                static_cast<long>(reported.size()));
    }
    errors.clear();
    if (ending == Ending::kCloseAll) {
      EXPECT_EQ(close_all(), 0);
      EXPECT_EQ(errors.numbers(), std::vector<int>());
    }
    store_reset();
    bool every_write_fails = kind.fault == WriteFault::kFail;
    expect_whole_table(dir.file("CHESS2.DBF"), before, done,
                       operation.all_or_nothing && every_write_fails);
    if (operation.all_or_nothing && met && kind.fault == WriteFault::kDiskFull) {
      EXPECT_EQ(table_image(read_file(dir.file("CHESS2.DBF"))).records, before.records)
          << "cut back to the old records";
    }
    bool reindexed = expect_sound_indexes(dir);
    if (std::getenv("WRITE_FAULTS_LOG") != nullptr) {
      std::cout << operation.name << " | " << kind.name << " | after " << point << " | "
                << (ending == Ending::kCloseAll ? "close_all" : "store_reset") << " | "
                << (met ? "met" : "not met") << " | result " << result << " | "
                << ::testing::PrintToString(reported) << " | "
                << (reindexed ? "index out of date, reindex restored it" : "indexes check clean")
                << "\n";
    }
    return met;
  }
};

TEST_P(WriteFaults, EveryWriteMeetingEachFaultLeavesWholeFiles) {
  const Operation& operation = GetParam();
  TableImage done = run_unhurt(operation);
  for (const Kind& kind : kKinds) {
    bool met = true;
    for (int point = 0; met; ++point) {
      ASSERT_LT(point, 64) << "the operation never got past its writes";
      for (Ending ending : {Ending::kCloseAll, Ending::kStoreReset}) {
        SCOPED_TRACE(std::string(kind.name) + " after " + std::to_string(point) + " writes, " +
                     (ending == Ending::kCloseAll ? "then close_all" : "then store_reset"));
        met = run_faulted(operation, kind, point, ending, done);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// An I/O error in the middle of the header count's write leaves part of the new count on disk:
// the count is written again, at the latest when the table is closed.
TEST(WriteFaultMidway, ACountPartlyWrittenIsPutRightAtTheClose) {
  ScratchDir dir;
  start_store();
  ErrorRecorder errors;
  open_club(dir);
  fill_record({{"PLAYER", "40"}, {"GAME_NO", "40"}});
  file_inject_write_fault(1, WriteFault::kFailMidway);  // the record lands, half of its count
  EXPECT_EQ(append_record(), -1);
  file_clear_write_fault();
  EXPECT_EQ(errors.numbers(), std::vector<int>{160});
  EXPECT_EQ(close_all(), 0);
  TableImage table = table_image(read_file(dir.file("CHESS2.DBF")));
  EXPECT_EQ(table.counted, kGames);
  EXPECT_EQ(table.records.size(), static_cast<std::size_t>(kGames));
}

// A table left by a process that died part way: every record as before the operation or as the
// operation makes it, and at most the new last record not yet counted in the header.
void expect_table_after_death(const std::string& path, const TableImage& before,
                              const TableImage& done, bool some_added) {
  TableImage now = table_image(read_file(path));
  expect_records_before_or_done(now, before, done, some_added);
  long uncounted = static_cast<long>(now.records.size()) - now.counted;
  EXPECT_TRUE(uncounted == 0 || (uncounted == 1 && now.records.size() > before.records.size()))
      << "header " << now.counted << ", records " << now.records.size();
}

// What the next start finds: each index opens without a word and is right, or is reported
// damaged (140 with its name) and a reindex makes it right. Never one that opens as sound and
// holds wrong entries, except where the operation allows it: the problems it may leave.
void expect_truthful_indexes(const ScratchDir& dir, const std::vector<std::string>& allowed) {
  start_store();
  ErrorRecorder errors;
  EXPECT_GE(table_open(dir.file("CHESS2")), 0);
  EXPECT_TRUE(errors.errors().empty());
  for (const char* name : {"CH2", "CH3"}) {
    SCOPED_TRACE(name);
    errors.clear();
    int index = index_open(dir.file(name));
    ASSERT_GE(index, 0);
    if (errors.errors().empty()) {
      for (const std::string& problem : store_check_index(index)) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), problem), allowed.end())
            << "opened as sound: " << problem;
      }
      continue;
    }
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(errors.errors()[0].number, 140);
    EXPECT_EQ(errors.errors()[0].texts, std::vector<std::string>{std::string(name) + ".NDX"});
    errors.clear();
    EXPECT_EQ(reindex(index), 0);
    EXPECT_EQ(store_check_index(index), std::vector<std::string>());
    EXPECT_TRUE(errors.errors().empty());
  }
  store_reset();
}

// The problems a death may leave behind in an index that opens as sound. A changed record is
// written before its index entries: a death in between leaves the old key in the indexes,
// which only a check of every key against its record (the checker, a reindex) finds.
std::vector<std::string> problems_a_death_may_leave(const Operation& operation) {
  if (std::string(operation.name) == "write_record") {
    return {"record 5: key differs from its expression", "record 5: out of order"};
  }
  return {};
}

// The index files as an operation leaves them when nothing goes wrong.
std::vector<std::string> index_files_unhurt(const Operation& operation) {
  ScratchDir dir;
  start_store();
  ErrorRecorder errors;
  operation.prepare(dir);
  EXPECT_EQ(operation.run(), 0);
  EXPECT_EQ(close_all(), 0);
  store_reset();
  return {read_file(dir.file("CH2.NDX")), read_file(dir.file("CH3.NDX"))};
}

// What the next start does after a death in an append of many records: the table cut back to
// the count its marker names, the indexes the death left half written (found damaged) rebuilt,
// the marker removed. Whether there was a marker.
bool undo_after_death(const ScratchDir& dir) {
  start_store();
  ErrorRecorder errors;
  EXPECT_GE(table_open(dir.file("CHESS2")), 0);
  UnfinishedAppend unfinished = undo_unfinished_append();
  EXPECT_TRUE(!unfinished.found || unfinished.undone);
  EXPECT_TRUE(errors.errors().empty());
  EXPECT_GE(index_open(dir.file("CH2")), 0);
  EXPECT_GE(index_open(dir.file("CH3")), 0);
  for (const ReportedError& error : errors.errors()) EXPECT_EQ(error.number, 140);
  errors.clear();
  if (unfinished.found) {
    EXPECT_TRUE(mend_after_unfinished_append(nullptr));
  }
  EXPECT_TRUE(errors.errors().empty());
  store_reset();
  EXPECT_NE(access(dir.file("CHESS2.DBF.import").c_str(), F_OK), 0) << "the marker is left";
  return unfinished.found;
}

// The process dies at each change an operation makes to its files in turn (a kill -9 or a
// power cut there): the next start reads the table whole and every index truthfully. A
// reindex puts each new index file in place in one step: the file is the old one or the new
// one, byte for byte.
TEST_P(WriteFaults, DyingAtEveryChangeLeavesFilesTheNextStartReadsTruly) {
  const Operation& operation = GetParam();
  TableImage done = run_unhurt(operation);
  const bool whole_files =
      std::string(operation.name) == "reindex" || std::string(operation.name) == "pack_table";
  const std::vector<std::string> new_indexes = index_files_unhurt(operation);
  bool died = true;
  for (int point = 0; died; ++point) {
    ASSERT_LT(point, 64) << "the operation never got past its writes";
    SCOPED_TRACE("dies after " + std::to_string(point) + " changes");
    ScratchDir dir;
    start_store();
    {
      ErrorRecorder errors;
      operation.prepare(dir);
    }
    TableImage before = table_image(read_file(dir.file("CHESS2.DBF")));
    const std::vector<std::string> old_indexes = {read_file(dir.file("CH2.NDX")),
                                                  read_file(dir.file("CH3.NDX"))};
    {
      ErrorRecorder errors;  // what a dead process goes on to report is seen by nobody
      file_inject_write_fault(point, WriteFault::kDie);
      operation.run();
      died = file_write_fault_met();
      file_clear_write_fault();
      store_reset();  // nothing is closed: the files stay as the death left them
    }
    if (operation.all_or_nothing) {
      // The next start finds the marker and undoes the append: the table is as it was, or,
      // once the marker was gone, as the append made it.
      bool undone = undo_after_death(dir);
      TableImage now = table_image(read_file(dir.file("CHESS2.DBF")));
      EXPECT_EQ(now.records, undone ? before.records : done.records);
      EXPECT_EQ(now.counted, static_cast<long>(now.records.size()));
    }
    expect_table_after_death(dir.file("CHESS2.DBF"), before, done, operation.all_or_nothing);
    for (std::size_t i = 0; whole_files && i < old_indexes.size(); ++i) {
      std::string now = read_file(dir.file(i == 0 ? "CH2.NDX" : "CH3.NDX"));
      EXPECT_TRUE(now == old_indexes[i] || now == new_indexes[i])
          << (i == 0 ? "CH2" : "CH3") << ".NDX is neither the old file nor the new one";
    }
    expect_truthful_indexes(dir, problems_a_death_may_leave(operation));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, WriteFaults, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cb::test
