// A dBASE III+ table file (.DBF).
//
//   header (32 bytes)      0 version (0x03, 0x83 with a memo file)   1-3 year, month, day of
//                          the last update   4 u32 record count   8 u16 header length
//                          10 u16 record length   12-31 reserved (29: code page, kept as found)
//   field descriptors      32 bytes each: 0 name (11, NUL-padded)  11 type  16 width
//                          17 decimals  (the rest reserved)
//   0x0D, then the records from the header length on, each a deletion mark (blank or "*")
//   followed by the fields; one 0x1A after the last record.
//
// The record count is worked out from the file length (a trailing 0x1A or a partial last
// record is not counted); a header count that disagrees is put right at the next write. Bytes
// after the last record with no 0x1A right after it are reported at the open, and cut off
// (the 0x1A put back) when the file may be written. A
// count the header's 32 bits cannot hold makes the file no table. A record whose deletion
// mark is neither blank nor "*" is damaged: it is not read (the first one met is reported).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "clubbook/store/file.h"

namespace cb {

constexpr int kDbfHeaderSize = 32;
constexpr int kDbfDescriptorSize = 32;
constexpr int kDbfMaxRecordLength = 4000;
constexpr char kDbfEndOfFile = 0x1A;
constexpr char kDbfLiveMark = ' ';
constexpr char kDbfDeletedMark = '*';
constexpr long kDbfMaxRecordCount = 0xFFFFFFFFL;
// Ends the second text of the report of a part record after the last one that the open cut off
// ("27 bytes after record 300 cut").
constexpr const char* kDbfTailCutText = " cut";

// Whether a record's first byte is one of the two deletion marks.
inline bool dbf_mark_is_sound(char mark) {
  return mark == kDbfLiveMark || mark == kDbfDeletedMark;
}

struct DbfField {
  char name[11] = {};
  char type = 0;
  int width = 0;
  int decimals = 0;
  int offset = 0;  // within the record, after the deletion mark
};

// The year byte of the last-update date, as written (year - 1900) and as read.
int dbf_year_byte(int year);
int dbf_year_from_byte(int byte);

class DbfTable {
 public:
  // Opens and checks a table file. Reports 120, 200 or 260 (with display_name) and returns
  // null on failure.
  static std::unique_ptr<DbfTable> open(const std::string& path, const std::string& display_name);
  // open of a file opened already (a packed table put in place, keeping its lock); null file
  // reports 120.
  static std::unique_ptr<DbfTable> open_file(std::unique_ptr<File> file,
                                             const std::string& display_name);

  const std::string& name() const { return name_; }
  File& file() { return *file_; }
  const File& file() const { return *file_; }
  const std::vector<DbfField>& fields() const { return fields_; }
  int record_length() const { return record_length_; }
  int header_length() const { return header_length_; }
  long record_count() const;
  bool changed() const { return changed_; }
  // After a cut back to the records the file held before any change of this run: the file is
  // as it was, and its date of last update stays (close_all dates only changed tables).
  void forget_changes() { changed_ = false; }

  // Record n (from 1) into out (record_length bytes). Reports 140 with "Record: n"; a damaged
  // record (see above) fails too, reported only when it is the first the table met.
  bool read_record(long n, char* out) const;
  // Reports 140 with "Record: n" for a damaged record n.
  void report_damaged_record(long n) const;
  // A hint that record n will be read next.
  void prefetch_record(long n) const;
  // Writes record n (1 to record_count). Reports 160.
  bool write_record(long n, const char* record);
  // Adds a record after the last one, with the 0x1A after it and the header count. Reports 160;
  // on failure the file is cut back to its old records. After a refresh() the last one is the
  // last the file holds now, so that a record another program added meanwhile is kept.
  bool append_record(const char* record, long* number);
  // Adds count records (record_length bytes each, one after another) after the last one in
  // as few writes as the file layer allows, as append_record adds one: the new records and the
  // end mark after them first, the first byte over the old end mark last, then the header
  // count; on failure the file is cut back to its old records. Reports 160.
  bool append_records(const char* records, long count, long* first);
  // Drops the records after the first count: the header's count is written first and the file
  // cut only when it landed, so that the file never holds fewer records than it counts. Reports
  // 160.
  bool cut_back(long count);
  // Takes the file's length and the header's count from the file as it is now.
  bool refresh();
  // Sets the header's date of last update and puts its record count right. Reports 160.
  bool write_last_update(const std::tm& today);
  // Puts the header's record count right when it disagrees with the file length (a program
  // stopped between writing a new record and counting it). Reports 160.
  bool put_count_right();
  // The records start..start+count-1 as one block (for sequential scans).
  bool read_records(long start, long count, char* out) const;

 private:
  DbfTable() = default;
  bool parse_header(const unsigned char* header, std::size_t length);
  bool put_header_count(long count);
  bool read_header_count();
  void check_last_mark() const;
  void check_tail();

  std::unique_ptr<File> file_;
  std::string name_;
  std::vector<DbfField> fields_;
  int header_length_ = 0;
  int record_length_ = 0;
  long header_count_ = 0;
  bool changed_ = false;
  mutable bool damage_reported_ = false;
  // The last record's first byte is the end mark: an append cut before its last write, found
  // in a file opened for reading only (else it is cut off at the open). It is not counted.
  bool unfinished_append_ = false;
};

}  // namespace cb
