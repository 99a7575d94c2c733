// The table store: dBASE III+ tables (.DBF) with their index files (.NDX), one selected table
// at a time, each table walking in its own selected order. Every failure is reported with
// report_error before the operation returns its failure value.
//
// A record reaches the file only through write_record, append_record, delete_record and
// recall_record: changes made to the record buffer are never written back when the table
// moves or closes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clubbook/expr/expr_state.h"

namespace cb {

// Names one field of one open table, whichever table is selected. table is -1 for none.
struct FieldRef {
  int table = -1;
  int field = -1;  // from 0
  bool valid() const { return table >= 0; }
};

struct FieldDescriptor {
  char name[11] = {};
  char type = 0;  // C, N, D, L, M (F on foreign files)
  int width = 0;
  int decimals = 0;
};

// The sizes the store is started with; the defaults are the program's own.
struct StoreSizes {
  int table_slots = 3;
  int index_slots = 4;
  int index_blocks = 50;
  int expr_work_area_bytes = kDefaultWorkAreaSize;
  long memory_reserve_bytes = 200000;  // set aside, and given back when memory runs out
};

// Starts from a fresh state (files left open by an earlier state are closed without further
// writes) and sets up the evaluator's work area. 0, or -1.
int store_init(const StoreSizes& sizes = {});
// Closes every file without writing anything more and forgets all state (tests, shutdown).
void store_reset();
// Tables and indexes opened from now on (until store_init or store_reset) are opened for
// reading only, each table with a shared lock: other readers may open it at the same time, a
// program that writes may not. Any write then fails with its error.
void store_open_for_reading_only();

int table_open(std::string_view name);
int table_select(int table);  // the previously selected table
int table_find(std::string_view name);
const char* table_name();  // "CHESS1.DBF"; "" with no table selected

// An index whose tree is damaged is reported (140) and opened all the same, so that reindex
// can rebuild it; until then every move, seek and change in it fails with 140.
int index_open(std::string_view name);
// index_open of an index whose key the caller knows. A file with another key expression (told
// apart as dBASE does, without regard to case or surrounding blanks), also one made over
// another table, is reported as damaged (140) and opened with the required key, so that every
// use fails with 140 until reindex rebuilds it with that key. So is, reported as its opening
// finds it, a file of any other bytes: empty or cut inside its header (140), a header no index
// has (320), a key type or length that does not fit the key (360). A required key that the
// table cannot evaluate is reported as the evaluator reports it, and the index is not opened;
// so is a file that cannot be opened at all (120).
int index_open_with_key(std::string_view name, std::string_view required_key);
int index_find(std::string_view name);
int index_select(int index);  // -1: record-number order; returns the previous order
int index_selected();
std::vector<int> table_indexes();
const char* index_name(int index);  // "CH2.NDX"; "" for no index
char index_key_type(int index);     // C, N or D; 0 for no index

int go_top();
int go_bottom();
int skip(long n);
int is_eof();
int go_record(long n);
int seek_number(double value);
int seek_text(std::string_view text);
long record_number();
long record_count();

int append_record();
// Appends record images (each the table's record length: the deletion mark, then the fields) in
// turn as append_record appends the record buffer, so every open index takes their keys. All or
// nothing: when one of them cannot be added, the table is cut back to the records it had before
// the first and its open indexes are rebuilt (an index that cannot be rebuilt is left for a
// reindex, as after any failed write). 0; -1 when it was cut back; -2 when even that failed
// (the disk refuses every write): the records added so far stay, whole and counted. A record
// image of another length adds nothing and gives -1.
constexpr int kAppendNotUndone = -2;
int append_records(const std::vector<std::string>& records);
int write_record(long n);
int delete_record(long n);
int recall_record(long n);
int is_deleted();
int flush_table(int table);
// Each open table holds a write lock over its whole file against other programs from
// table_open to close_all; a record lock is therefore always within it, and unlocking keeps
// the file lock. lock_table re-takes the file lock if it was ever lost (400 when another
// program holds it).
int lock_table(long record, int wait);
int unlock_table(long record);
int lock_mode(int mode);
// A unique index keeps the first record of each key, as dBASE's own rebuild does.
int reindex(int index);
// Removes the deleted records of the selected table, as dBASE's PACK does: the live records,
// in their order, go to a file of their own beside the table (CHESS2.DBF.new), locked before it
// has the table's name, put on disk and renamed over the table, so that whenever the program
// stops the table's name leads to the old file or to the new one, each whole; then every open
// index of the table is rebuilt (each through its own new file). A table with no deleted record
// is not written. The number of records removed; after a report, -1 when the table is as it
// was (160: the new table could not be put in place; 140: a damaged record stops it), or
// kPackIndexesBehind when the table is packed and an index could not be rebuilt (a reindex
// mends it).
constexpr long kPackIndexesBehind = -2;
long pack_table();
// Dates the header of every table that was written since it was opened; unchanged files are
// left exactly as they were.
int close_all();

// A field's place in its table's record buffer: its characters, width and type (null, 0 and 0
// for a reference to no open table). It stays valid while the table is open, so a report
// works its columns out once and reads every record there without a look-up.
struct FieldSpan {
  const char* at = nullptr;
  int width = 0;
  char type = 0;
};

FieldRef field_ref(std::string_view name);
FieldRef field_ref_by_number(int n);
int field_count();
FieldDescriptor field_descriptor(FieldRef field);
char field_type(FieldRef field);
int field_width(FieldRef field);
int field_decimals(FieldRef field);
char* field_raw(FieldRef field);  // null for a reference to no open table
// The field's characters in the record buffer in its full width (empty for a reference to no
// open table), found with one look-up; valid while the record buffer stays.
std::string_view field_stored_chars(FieldRef field);
const char* field_text(FieldRef field);
long field_integer(FieldRef field);
double field_number(FieldRef field);
FieldSpan field_span(FieldRef field);
// field_stored_chars, field_integer and field_number of the field a span was taken from.
std::string_view span_stored_chars(FieldSpan span);
long span_integer(FieldSpan span);
double span_number(FieldSpan span);
int field_is_true(FieldRef field);

}  // namespace cb
