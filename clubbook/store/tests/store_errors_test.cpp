// Every error number the store raises, each on a small damaged file or a wrong call: the
// number and its texts are reported, and the operation returns its failure result.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "clubbook/store/create.h"
#include "clubbook/store/file.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_check.h"
#include "clubbook/store/tests/store_test_support.h"

namespace cb::test {
namespace {

// Counts the newlines index_dump prints. The tests below compare the count with the number of
// entries they expect, so an outside program that reads the file backs up the store's own view of
// it.
long index_dump_count(const std::string& path) {
  std::string out = command_output("index_dump '" + path + "' x");
  return std::count(out.begin(), out.end(), '\n');
}

// The recorder is a member, so it exists before SetUp starts the store and catches reports from
// the first call on. A test that needs a second run calls store_reset and start_store itself, and
// the same directory and recorder carry over.
class StoreErrors : public ::testing::Test {
 protected:
  void SetUp() override { start_store(); }
  // ndx-num.dbf with a copy of ndx-num.ndx changed by edit, opened on it.
  int open_damaged_index(const std::function<void(std::string&)>& edit) {
    // The table has to be opened first: index_open works on the selected table and reports 240
    // when there is none. The return value is that of index_open, so a refused index comes back as
    // -1.
    copy_fixture("perl-xbase/ndx-num.dbf", dir_, "NUM.DBF");
    std::string bytes = read_file(copy_fixture("perl-xbase/ndx-num.ndx", dir_, "NUM.NDX"));
    // The edit gets the whole file as a string, so it may change bytes at file offsets or cut the
    // length, as the case shorter than a block does.
    edit(bytes);
    write_file(dir_.file("NUM.NDX"), bytes);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns int.
    EXPECT_GE(table_open(dir_.file("NUM")), 0);
    return index_open(dir_.file("NUM"));
  }
  // Stores the low byte first, as the index header has it: 101 becomes 0x65 0x00, and 0x100
  // becomes 0x00 0x01. The caller must keep at + 1 inside the string.
  static void put_u16(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  }
  // The expression runs from byte 24 to the end of the 512-byte header block (24 + 488). Clearing
  // it all first leaves a zero byte after the new text, provided the text is shorter than 488
  // bytes and the string holds the full block.
  static void put_expression(std::string& bytes, const std::string& expression) {
    std::memset(bytes.data() + 24, 0, 488);
    std::memcpy(bytes.data() + 24, expression.data(), expression.size());
  }
  // The club's CHESS2 with CH2 and three games of players 4, 2, 6.
  void open_games() {
    // CH2 is opened before the records are added, so each append also enters its key there. CH3 is
    // left closed and does not follow the table.
    create_chess_tables(dir_);
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    ch2_ = index_open(dir_.file("CH2"));
    for (const char* player : {"4", "2", "6"}) {
      fill_record({{"PLAYER", player}});
      ASSERT_EQ(append_record(), 0);
    }
    // Clears what the setup may have reported, so that a test can compare the complete list of
    // numbers with its own errors.
    errors_.clear();
  }

  // Members are destroyed in reverse order, so the directory goes after the recorder.
  ScratchDir dir_;
  ErrorRecorder errors_;
  int ch2_ = -1;
};

TEST_F(StoreErrors, MissingFilesAre120AndLeaveTheSelectionAlone) {
  copy_fixture("perl-xbase/ndx-num.dbf", dir_, "NUM.DBF");
  int num = table_open(dir_.file("NUM"));
  EXPECT_EQ(table_open(dir_.file("NONE")), -1);
  // This also shows that the failed table_open kept NUM selected: with no table selected the
  // number would be 240, not 120.
  EXPECT_EQ(index_open(dir_.file("NONE")), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{120, 120}));
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"NONE.DBF"});
  EXPECT_EQ(errors_.errors()[1].texts, std::vector<std::string>{"NONE.NDX"});
  EXPECT_EQ(errors_.subjects(), (std::vector{ErrorSubject::kTable, ErrorSubject::kIndex}));
  EXPECT_EQ(table_select(num), num);
}

TEST_F(StoreErrors, ANonTableIs200) {
  // 600 bytes are enough for a header, so it is the content that is refused and not a missing or
  // very short file.
  write_file(dir_.file("JUNK.DBF"), std::string(600, 'x'));
  EXPECT_EQ(table_open(dir_.file("JUNK")), -1);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{200});
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"JUNK.DBF"});
  EXPECT_EQ(errors_.subjects(), std::vector{ErrorSubject::kTable});
}

// Each case spoils one thing in an otherwise good header. The entry group of this index is 16
// bytes, so 40 keys need 4 + 40 * 16 = 644 bytes and overflow a 512-byte block. A group of 12
// cannot hold an 8-byte key and the 8 bytes before it. The root is block 21, so setting its low
// byte to 99 points beyond the file. The last two cases have a well-formed header and fail on the
// key itself, hence 360 and 350.
TEST_F(StoreErrors, BadIndexHeaders) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    int error;
  } cases[] = {
      {"shorter than a block", [](std::string& b) { b.resize(300); }, 140},
      {"key length 0", [](std::string& b) { put_u16(b, 12, 0); }, 320},
      {"key length 101", [](std::string& b) { put_u16(b, 12, 101); }, 320},
      {"group shorter than key + 8", [](std::string& b) { put_u16(b, 18, 12); }, 320},
      {"3 keys per block", [](std::string& b) { put_u16(b, 14, 3); }, 320},
      {"51 keys per block", [](std::string& b) { put_u16(b, 14, 51); }, 320},
      {"keys overflow the block", [](std::string& b) { put_u16(b, 14, 40); }, 320},
      {"key type 0x0100 (xBaseJ)", [](std::string& b) { put_u16(b, 16, 0x100); }, 320},
      {"root block 0", [](std::string& b) { b[0] = b[1] = b[2] = b[3] = 0; }, 320},
      {"root beyond the file", [](std::string& b) { b[0] = 99; }, 320},
      {"character key on a number", [](std::string& b) { put_u16(b, 16, 0); }, 360},
      {"logical key", [](std::string& b) { put_expression(b, "field1 = 1"); }, 350},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_EQ(open_damaged_index(c.edit), -1) << c.what;
    ASSERT_FALSE(errors_.errors().empty()) << c.what;
    // Compares the last report, so an open that reports something else before it still passes.
    EXPECT_EQ(errors_.numbers().back(), c.error) << c.what;
    EXPECT_EQ(errors_.errors().back().texts, std::vector<std::string>{"NUM.NDX"}) << c.what;
    EXPECT_EQ(errors_.errors().back().subject, ErrorSubject::kIndex) << c.what;
    // Only the index was refused, and NUM.DBF is still open. The reset closes it before the next
    // case copies both files over the old ones.
    store_reset();
    start_store();
  }
}

// The header numbers are read low byte first, so a key type of 1 stored high byte first is read as
// 0x0100, the value also refused in the header cases above.
TEST_F(StoreErrors, ForeignBigEndianIndexIs320) {
  copy_fixture("foreign-xbasej/testIndexAfterAdding_elmno.ndx", dir_, "ELM.NDX");
  copy_fixture("perl-xbase/ndx-num.dbf", dir_, "NUM.DBF");
  table_open(dir_.file("NUM"));
  EXPECT_EQ(index_open(dir_.file("ELM")), -1);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{320});
}

TEST_F(StoreErrors, KeyLengthOrTypeThatChangedIs360) {
  copy_fixture("ndbfreaderex/test_ix.DBF", dir_, "IX.DBF");
  std::string bytes = read_file(copy_fixture("ndbfreaderex/test_ix.NDX", dir_, "IX.NDX"));
  // A shorter key still fits the old entry group, so the header passes its own checks, and the
  // mismatch shows when the length is compared with that of the evaluated key.
  put_u16(bytes, 12, 98);  // the field, and so the key, is 99 long
  write_file(dir_.file("IX.NDX"), bytes);
  table_open(dir_.file("IX"));
  EXPECT_EQ(index_open(dir_.file("IX")), -1);
  bytes = read_file(copy_fixture("perl-xbase/ndx-char.ndx", dir_, "CH.NDX"));
  // Makes the header of a character index a consistent numeric one: 8-byte keys in groups of 16,
  // and 4 + 31 * 16 = 500 bytes fit the block. The 320 checks therefore pass, and the open fails
  // because the expression gives characters.
  put_u16(bytes, 12, 8);
  put_u16(bytes, 14, 31);
  put_u16(bytes, 16, 1);
  put_u16(bytes, 18, 16);
  write_file(dir_.file("CH.NDX"), bytes);
  copy_fixture("perl-xbase/ndx-char.dbf", dir_, "CH.DBF");
  table_open(dir_.file("CH"));
  EXPECT_EQ(index_open(dir_.file("CH")), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{360, 360}));
}

TEST_F(StoreErrors, AHeaderBlockCountBeyondTheFileIsReadAsTheFileLength) {
  // Three bytes of 0xFF make the block count at least 16777215, far more than the file has.
  int index = open_damaged_index([](std::string& b) { b[4] = b[5] = b[6] = '\xff'; });
  ASSERT_GE(index, 0);
  long entries = 0;
  // The walk ends on any nonzero result, a failure as well as the end of the index. The exact
  // count and the empty error list together tell the two apart.
  for (int r = go_top(); r == 0; r = skip(1)) ++entries;
  EXPECT_EQ(entries, 594);
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(StoreErrors, ExpressionErrorsOfTheKeyAreTheEvaluators) {
  // The evaluator's own number, in the range 500 to 599, comes through alone, with no index error
  // added to it.
  EXPECT_EQ(open_damaged_index([](std::string& b) { put_expression(b, "field1 +"); }), -1);
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_GE(errors_.numbers()[0], 500);
  EXPECT_LT(errors_.numbers()[0], 600);
}

TEST_F(StoreErrors, ADamagedTreeIs140NotACrash) {
  int index = open_damaged_index([](std::string& b) {
    // The root (block 21) sends its first child to a block the file does not have, and
    // its second child to itself.
    std::size_t root = 21 * 512;
    // A block starts with a 4-byte count, then come groups of 16 bytes that begin with the child's
    // block number. So root + 4 is the first child and root + 20 the second. A descent that
    // followed the second child without a check would never end.
    b[root + 4] = 99;
    b[root + 4 + 16] = 21;
  });
  ASSERT_GE(index, 0);  // reported at open, kept for a reindex
  EXPECT_EQ(go_top(), -1);
  EXPECT_EQ(seek_number(1010), -1);
  // One report each from the open, go_top and seek_number: a damaged index stays open but refuses
  // every use.
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{140, 140, 140}));
  EXPECT_FALSE(store_check_index(index).empty());
}

// An index file whose key is not the one its caller requires (here CH3's, GAME_NO, copied over
// CH2) is damage: 140 at open and at every use, nothing written to it before a reindex, which
// rebuilds it with the required key, whatever the type and length of the key it had.
TEST_F(StoreErrors, AnIndexWithAnotherKeyThanTheRequiredIs140UntilReindex) {
  open_games();
  close_all();
  const std::string foreign = read_file(dir_.file("CH3.NDX"));
  // The foreign file differs in its key expression and also lacks the three games, as CH3 was
  // closed while they were added.
  write_file(dir_.file("CH2.NDX"), foreign);
  struct Case {
    const char* required;
    int key_type;  // in the rebuilt file's header
    int key_length;
  };
  // The second key has a leading blank, is a character key and is 15 long, so the rebuild has to
  // change type, length and entry size as well as the text.
  for (const Case& c : {Case{"PLAYER", 1, 8}, Case{" name", 0, 15}}) {
    SCOPED_TRACE(c.required);
    // Puts the foreign file back, since the pass before left a rebuilt index here.
    write_file(dir_.file("CH2.NDX"), foreign);
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    int index = index_open_with_key(dir_.file("CH2"), c.required);
    ASSERT_GE(index, 0);
    EXPECT_EQ(go_top(), -1);
    EXPECT_EQ(go_bottom(), -1);
    for (const ReportedError& error : errors_.errors()) {
      EXPECT_EQ(error.number, 140);
      EXPECT_EQ(error.texts, std::vector<std::string>{"CH2.NDX"});
    }
    // Three reports: the open, go_top and go_bottom.
    EXPECT_EQ(errors_.errors().size(), 3u);
    close_all();
    EXPECT_EQ(read_file(dir_.file("CH2.NDX")), foreign) << "nothing written before a reindex";

    errors_.clear();
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    // This open reports 140 again. The list is cleared after the rebuild and not here, so the
    // check of the third open starts from nothing.
    index = index_open_with_key(dir_.file("CH2"), c.required);
    EXPECT_EQ(reindex(-1), 0);
    EXPECT_EQ(store_check_index(index), std::vector<std::string>());
    std::string rebuilt = read_file(dir_.file("CH2.NDX"));
    // Compares one byte more than the text, to include the ending zero. PLAYER written over
    // GAME_NO without clearing the rest would read PLAYERO.
    EXPECT_EQ(rebuilt.substr(24, std::strlen(c.required) + 1),
              std::string(c.required, std::strlen(c.required) + 1));
    EXPECT_EQ(rebuilt[12] + 256 * rebuilt[13], c.key_length);
    EXPECT_EQ(rebuilt[16], c.key_type);
    EXPECT_EQ(index_dump_count(dir_.file("CH2.NDX")), 3);
    close_all();
    errors_.clear();
    // Open again with the same requirement: nothing to say.
    ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
    EXPECT_GE(index_open_with_key(dir_.file("CH2"), c.required), 0);
    EXPECT_TRUE(errors_.errors().empty());
    close_all();
  }
  // A required key the table cannot evaluate: the damage, then the evaluator's error.
  ASSERT_GE(table_open(dir_.file("CHESS2")), 0);
  // OPTION is a field of CHESS1, not of CHESS2. Unlike the damaged indexes above, this one is not
  // kept open, because a reindex would have no key to build with.
  EXPECT_EQ(index_open_with_key(dir_.file("CH2"), "OPTION"), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{140, 270, 580}));
}

TEST_F(StoreErrors, NoTableIs240AndAnUnknownFieldIs270) {
  EXPECT_FALSE(field_ref("PLAYER").valid());
  EXPECT_EQ(field_count(), -1);
  // CH2.NDX does not exist yet at this point, so 240 and not 120 shows that the table is checked
  // before the file.
  EXPECT_EQ(index_open(dir_.file("CH2")), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{240, 240, 240}));
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"When Calling 'f4ref()'"});
  EXPECT_EQ(errors_.subjects(), std::vector<ErrorSubject>(3, ErrorSubject::kNone));
  open_games();
  EXPECT_FALSE(field_ref("nosuch").valid());
  EXPECT_EQ(errors_.numbers(), std::vector<int>{270});
  // The field was asked for in small letters and is reported in capitals.
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"NOSUCH"});
  EXPECT_EQ(errors_.subjects(), std::vector{ErrorSubject::kNone});
}

TEST_F(StoreErrors, SeekWithNoIndexIs380AndReadingBeyondTheTableIs140) {
  open_games();
  // Leaves the table selected with no index, so the seek fails for want of an index and not of a
  // table.
  index_select(-1);
  EXPECT_EQ(seek_number(1), -1);
  // The table holds records 1 to 3. Going to 4 fails and leaves the position at the end of file,
  // which the next line checks.
  EXPECT_EQ(go_record(4), -1);
  EXPECT_TRUE(is_eof());
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{380, 140}));
  EXPECT_EQ(errors_.errors()[1].texts, (std::vector<std::string>{"CHESS2.DBF", "Record: 4"}));
  EXPECT_EQ(errors_.subjects(), (std::vector{ErrorSubject::kTable, ErrorSubject::kTable}));
}

TEST_F(StoreErrors, AUniqueIndexRefusesADuplicateWith340) {
  create_chess_tables(dir_);
  ASSERT_EQ(create_index(dir_.file("ONE.NDX"), "OPTION", true, 8, true), 0);
  table_open(dir_.file("CHESS1"));
  int one = index_open(dir_.file("ONE"));
  fill_record({{"OPTION", "1"}});
  ASSERT_EQ(append_record(), 0);
  fill_record({{"OPTION", "2"}});
  ASSERT_EQ(append_record(), 0);
  std::string before = read_file(dir_.file("CHESS1.DBF"));
  fill_record({{"OPTION", "1"}});
  // Key 1 belongs to record 1, so it is refused both for a new record and for record 2. The record
  // buffer keeps its value after the failed append, which is why the second call needs no new
  // fill.
  EXPECT_EQ(append_record(), -3);
  EXPECT_EQ(write_record(2), -3);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{340, 340}));
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"ONE.NDX"});
  // The duplicate has to be found before the table is touched: the file is the same byte for byte
  // after both refusals.
  EXPECT_EQ(read_file(dir_.file("CHESS1.DBF")), before);
  go_record(1);
  EXPECT_EQ(write_record(1), 0);  // its own key again is no duplicate
  EXPECT_EQ(store_check_index(one), std::vector<std::string>());
}

// A reindex of a unique index keeps the first of several equal keys, so record 2 has no entry.
// Writing it must accept that there is no old key to remove and just add the new one.
TEST_F(StoreErrors, ARecordAUniqueIndexLeftOutTakesItsNewKeyWithoutAnError) {
  create_chess_tables(dir_);
  ASSERT_EQ(create_index(dir_.file("ONE.NDX"), "OPTION", true, 8, true), 0);
  table_open(dir_.file("CHESS1"));
  for (int i = 0; i < 2; ++i) {
    fill_record({{"OPTION", "1"}});
    ASSERT_EQ(append_record(), 0);
  }
  // The error list is never cleared in this test, so the check at the end also says that this
  // open, with both records added while the index was closed, reported nothing.
  int one = index_open(dir_.file("ONE"));
  ASSERT_EQ(reindex(one), 0);  // keeps record 1 only
  go_record(2);
  fill_record({{"OPTION", "3"}});
  EXPECT_EQ(write_record(2), 0);
  EXPECT_TRUE(errors_.errors().empty());
  EXPECT_EQ(store_check_index(one), std::vector<std::string>());
  // Key 1 for record 1 and key 3 for record 2.
  EXPECT_EQ(store_index_entries(one).size(), 2u);
}

// Another program cuts the last record off the table while the store holds it open: the
// index still names that record, so the next append finds it out of date.
TEST_F(StoreErrors, AnIndexHoldingTheNextRecordIsOutOfDate330) {
  open_games();
  std::string bytes = read_file(dir_.file("CHESS2.DBF"));
  // The low byte goes through unsigned char because plain char may be signed: a byte of 200 would
  // otherwise count as -56.
  int header_length = static_cast<unsigned char>(bytes[8]) | (bytes[9] << 8);
  int record_length = static_cast<unsigned char>(bytes[10]) | (bytes[11] << 8);
  write_file(dir_.file("CHESS2.DBF"), bytes.substr(0, header_length + 2 * record_length) + "\x1a");
  fill_record({{"PLAYER", "6"}});  // record 3 with key 6 is still in CH2
  // With two records left in the file, the new one would be number 3 with key 6, exactly the entry
  // CH2 still has.
  EXPECT_EQ(append_record(), -1);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{330});
  // The refused append leaves no record behind.
  EXPECT_EQ(record_count(), 2);
}

// Another program that does not heed our lock adds a record while the store holds the table
// open, with or without counting it in the header: the store's next record goes after it.
TEST_F(StoreErrors, ARecordAddedMeanwhileByAnotherProgramIsKept) {
  for (bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "counted in the header" : "not counted");
    store_reset();
    start_store();
    ScratchDir dir;
    create_chess_tables(dir);
    ASSERT_GE(table_open(dir.file("CHESS2")), 0);
    for (const char* player : {"4", "2", "6"}) {
      fill_record({{"PLAYER", player}});
      ASSERT_EQ(append_record(), 0);
    }
    const std::string path = dir.file("CHESS2.DBF");
    std::string bytes = read_file(path);
    const int header_length = static_cast<unsigned char>(bytes[8]) | (bytes[9] << 8);
    const int record_length = static_cast<unsigned char>(bytes[10]) | (bytes[11] << 8);
    // Takes the first record as a model. Byte 0 is the deletion mark and PLAYER fills bytes 1 to
    // 3, so the replacement changes the player and nothing else.
    std::string outside = bytes.substr(header_length, record_length);
    outside.replace(1, 3, " 77");
    bytes.insert(bytes.size() - 1, outside);  // before the end mark
    if (counted) bytes[4] = 4;
    write_file(path, bytes);
    fill_record({{"PLAYER", "8"}});
    ASSERT_EQ(append_record(), 0);
    // Three records of the store, the outside one as number 4, then this one. Relying on a count
    // of 3 remembered from before would have overwritten number 4.
    EXPECT_EQ(record_number(), 5);
    EXPECT_EQ(record_count(), 5);
    FieldRef player = field_ref("PLAYER");
    ASSERT_EQ(go_record(4), 0);
    EXPECT_STREQ(field_text(player), " 77");
    bytes = read_file(path);
    // Five records and one end mark: no gap, and no old end mark left between the records.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(header_length + 5 * record_length + 1));
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 5u);
    EXPECT_TRUE(errors_.errors().empty());
  }
}

// The same cut made while the store was not running is found when the index is opened.
TEST_F(StoreErrors, AnIndexNamingARecordBeyondTheTableIsDamagedAtOpen) {
  open_games();
  std::string bytes = read_file(dir_.file("CHESS2.DBF"));
  int header_length = static_cast<unsigned char>(bytes[8]) | (bytes[9] << 8);
  int record_length = static_cast<unsigned char>(bytes[10]) | (bytes[11] << 8);
  // Closes the files first, so the cut happens between two runs and not under an open table as in
  // the test before.
  store_reset();
  start_store();
  write_file(dir_.file("CHESS2.DBF"), bytes.substr(0, header_length + 2 * record_length) + "\x1a");
  table_open(dir_.file("CHESS2"));
  int ch2 = index_open(dir_.file("CH2"));
  // The open itself finds that CH2 names record 3 in a table of two. The index still gets a valid
  // number, which the reindex needs.
  ASSERT_EQ(errors_.errors().size(), 1u);
  EXPECT_EQ(errors_.errors()[0].number, 140);
  EXPECT_EQ(errors_.errors()[0].texts, std::vector<std::string>{"CH2.NDX"});
  errors_.clear();
  EXPECT_EQ(reindex(ch2), 0);
  EXPECT_EQ(store_check_index(ch2), std::vector<std::string>());
  EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(StoreErrors, WriteFailuresAre160AndLeaveReadableFiles) {
  open_games();
  fill_record({{"PLAYER", "3"}});
  // The first argument is how many writes still succeed before the fault: with 0 the very next
  // write fails.
  file_inject_write_fault(0, WriteFault::kDiskFull);  // the table write
  EXPECT_EQ(append_record(), -1);
  file_clear_write_fault();
  EXPECT_EQ(record_count(), 3);
  EXPECT_EQ(store_check_index(ch2_), std::vector<std::string>());
  file_inject_write_fault(
      3, WriteFault::kFail);  // the record (two writes) and count land, the index not
  // Appends the same buffer again. The result is -1 although the record is already in the table,
  // because its index entry failed to reach the file.
  EXPECT_EQ(append_record(), -1);
  file_clear_write_fault();
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{160, 160}));
  EXPECT_EQ(errors_.errors()[1].texts, std::vector<std::string>{"CH2.NDX"});
  // The blocks that missed the file are written with the next change.
  fill_record({{"PLAYER", "5"}});
  EXPECT_EQ(append_record(), 0);
  store_reset();
  start_store();
  table_open(dir_.file("CHESS2"));
  int reopened = index_open(dir_.file("CH2"));
  EXPECT_EQ(store_check_index(reopened), std::vector<std::string>());
  // Three games, the record whose append returned -1 over the index, and the last one. A failed
  // append does not always mean that the record is absent.
  EXPECT_EQ(record_count(), 5);
}

TEST_F(StoreErrors, IndexBlocksThatMissedTheFileAreWrittenWithTheNextChange) {
  open_games();
  // Players 10 to 37 are 28 keys, with the three games 31. A 32nd would need 4 + 32 * 16 = 516
  // bytes, more than a block.
  for (int player = 10; player < 38; ++player) {  // 31 keys: the root leaf is full
    fill_record({{"PLAYER", std::to_string(player)}});
    ASSERT_EQ(append_record(), 0);
  }
  // The next key splits the leaf: the table's two writes and the new leaf land, the new root
  // does not.
  file_inject_write_fault(3, WriteFault::kFail);
  fill_record({{"PLAYER", "40"}});
  EXPECT_EQ(append_record(), -1);
  file_clear_write_fault();
  EXPECT_EQ(errors_.numbers(), std::vector<int>{160});
  // 50 is above every other key, so the root needs no change of its own. It reaches the file only
  // if the store remembers that its earlier write failed.
  fill_record({{"PLAYER", "50"}});  // changes only the right leaf
  EXPECT_EQ(append_record(), 0);
  store_reset();
  start_store();
  table_open(dir_.file("CHESS2"));
  int reopened = index_open(dir_.file("CH2"));
  EXPECT_EQ(store_check_index(reopened), std::vector<std::string>());
  // 31 keys before the split, then 40 and 50.
  EXPECT_EQ(index_dump_count(dir_.file("CH2.NDX")), 33);
}

TEST_F(StoreErrors, IndexBlocksThatMissedTheFileAreWrittenByAFlushAndAtClose) {
  for (bool by_close : {false, true}) {
    SCOPED_TRACE(by_close ? "close_all" : "flush_table");
    store_reset();
    start_store();
    // Makes the tables anew in the same directory. The count of 32 at the end holds in the second
    // pass only because they start empty again.
    open_games();
    for (int player = 10; player < 38; ++player) {  // the root leaf is full
      fill_record({{"PLAYER", std::to_string(player)}});
      ASSERT_EQ(append_record(), 0);
    }
    file_inject_write_fault(3, WriteFault::kFail);  // the split's new root misses the file
    fill_record({{"PLAYER", "40"}});
    EXPECT_EQ(append_record(), -1);
    file_clear_write_fault();
    // Drops the 160 of the failed append, so the check after the flush or close sees that call's
    // reports alone.
    errors_.clear();
    EXPECT_EQ(by_close ? close_all() : flush_table(-1), 0);
    EXPECT_TRUE(errors_.errors().empty());
    store_reset();  // closes without writing anything more
    start_store();
    table_open(dir_.file("CHESS2"));
    int reopened = index_open(dir_.file("CH2"));
    EXPECT_EQ(store_check_index(reopened), std::vector<std::string>());
    EXPECT_EQ(index_dump_count(dir_.file("CH2.NDX")), 32);
  }
}

TEST_F(StoreErrors, AReindexThatFillsTheDiskIsWrittenAgainAtClose) {
  create_chess_tables(dir_);
  table_open(dir_.file("CHESS2"));
  // 93 is three times the 31 keys a block holds, so the new tree has several blocks and a root
  // above its leaves.
  for (int player = 1; player <= 93; ++player) {  // added while the index is not open
    fill_record({{"PLAYER", std::to_string(player)}});
    ASSERT_EQ(append_record(), 0);
  }
  ch2_ = index_open(dir_.file("CH2"));
  EXPECT_EQ(errors_.numbers(), std::vector<int>{140}) << "the empty index is behind its table";
  errors_.clear();
  file_inject_write_fault(0, WriteFault::kDiskFull);  // the new tree's last byte misses
  EXPECT_EQ(reindex(ch2_), -1);
  file_clear_write_fault();
  EXPECT_EQ(errors_.numbers(), std::vector<int>{160});
  // The rebuilt tree is still in memory after the failed reindex, and with the fault cleared
  // close_all writes it out and succeeds.
  EXPECT_EQ(close_all(), 0);
  start_store();
  table_open(dir_.file("CHESS2"));
  int reopened = index_open(dir_.file("CH2"));
  EXPECT_EQ(store_check_index(reopened), std::vector<std::string>());
  EXPECT_EQ(index_dump_count(dir_.file("CH2.NDX")), 93);
}

TEST_F(StoreErrors, ABadDateSoughtIs515) {
  create_chess_tables(dir_);
  ASSERT_EQ(create_index(dir_.file("BYDATE.NDX"), "DATE", true, 8, false), 0);
  table_open(dir_.file("CHESS2"));
  int by_date = index_open(dir_.file("BYDATE"));
  // Created with the same numeric arguments as an index on a number, yet the key type comes from
  // the expression and is a date.
  EXPECT_EQ(index_key_type(by_date), 'D');
  for (const char* date : {"19910523", "        ", "19800101"}) {
    fill_record({{"DATE", date}});
    ASSERT_EQ(append_record(), 0);
  }
  FieldRef date = field_ref("DATE");
  // Index order is not record order here: record 3 (1980), record 1 (1991), then the blank date of
  // record 2.
  go_top();
  EXPECT_STREQ(field_text(date), "19800101");
  skip(1);
  EXPECT_STREQ(field_text(date), "19910523");
  skip(1);
  EXPECT_STREQ(field_text(date), "        ");  // the blank date sorts above every date
  EXPECT_EQ(seek_text("19910523"), 0);
  EXPECT_EQ(record_number(), 1);
  EXPECT_TRUE(errors_.errors().empty());
  // February has no 31st day, so this is an error in the sought text and not merely a date that
  // was not found.
  EXPECT_EQ(seek_text("19910231"), -1);
  EXPECT_EQ(errors_.numbers(), std::vector<int>{515});
}

TEST_F(StoreErrors, ASecondProgramOpeningALockedTableGets400) {
  open_games();
  std::string before = read_file(dir_.file("CHESS2.DBF"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: a fresh store of its own, opening the same table.
    std::vector<int> numbers;
    // The child inherits a copy of the parent's recorder, whose contents the parent would never
    // see. It collects the numbers itself and passes its verdict on in the exit code.
    set_error_reporter([&](int number, const std::vector<std::string>&) {
      numbers.push_back(number);
      return 0;
    });
    store_init({.memory_reserve_bytes = 0});
    int table = table_open(dir_.file("CHESS2"));
    // _exit runs no destructors and no test teardown, so the child does not clean up the directory
    // the parent is still using.
    _exit(table == -1 && numbers == std::vector<int>{400} ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_file(dir_.file("CHESS2.DBF")), before);
  store_reset();  // closed: the next program may open it
  auto other_program = File::open(dir_.file("CHESS2.DBF"));
  ASSERT_TRUE(other_program);
  EXPECT_TRUE(other_program->lock_whole(false));
}

TEST_F(StoreErrors, ASortThatFindsNoMemoryIs1000) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator ends the program instead";
#else
  ASSERT_EQ(create_table(dir_.file("WIDE.DBF"), {{"K", 'C', 100, 0}}, 2026, 1, 1), 0);
  ASSERT_EQ(create_index(dir_.file("WIDE.NDX"), "K", false, 100, false), 0);
  table_open(dir_.file("WIDE"));
  for (int n = 0; n < 100000; ++n) {
    // 100000 keys of 100 bytes make the 10 MB. The index is opened after the records are added, so
    // the reindex has all of them to sort.
    fill_record({{"K", std::to_string(n)}});
    ASSERT_EQ(append_record(), 0);
  }
  int index = index_open(dir_.file("WIDE"));
  // The memory limit cannot be lifted again for certain, so it is set in a child and the parent
  // goes on without it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 10 MB of keys to sort, with 4 MB of memory left to take.
    std::vector<int> numbers;
    set_error_reporter([&](int number, const std::vector<std::string>&) {
      numbers.push_back(number);
      return 0;
    });
    std::string status = read_file("/proc/self/status");
    // The value is given in kB, hence the 1024. The 7 skips the label VmSize: itself, and stol
    // passes over the blanks and stops at the unit.
    long virtual_bytes = std::stol(status.substr(status.find("VmSize:") + 7)) * 1024;
    rlimit limit = {};
    // RLIMIT_AS limits the whole address space, so the limit has to be what is already mapped plus
    // the 4 MB (4 << 20 bytes).
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(virtual_bytes + (4 << 20));
    setrlimit(RLIMIT_AS, &limit);
    int result = reindex(index);
    // Running out of memory must come back as an ordinary failure: result -1 and the single number
    // 1000, with the process still able to return from the call.
    _exit(result == -1 && numbers == std::vector<int>{1000} ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

TEST_F(StoreErrors, CreatingWhereNoFileCanBeIs100) {
  // Missing directories are not created. Neither call needs an open table, so create_index reports
  // 100 here and not 240.
  EXPECT_EQ(create_table(dir_.file("no/such/T.DBF"), {{"A", 'C', 1, 0}}, 2026, 1, 1), -1);
  EXPECT_EQ(create_index(dir_.file("no/such/T.NDX"), "A", false, 1, false), -1);
  EXPECT_EQ(errors_.numbers(), (std::vector<int>{100, 100}));
}

}  // namespace
}  // namespace cb::test
