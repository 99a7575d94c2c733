#include "clubbook/store/dbf_table.h"

#include <cstring>
#include <string_view>

#include "clubbook/platform/error_report.h"

namespace cb {
namespace {

std::uint32_t get_u32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get_u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void put_u32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool known_field_type(char type) {
  return std::strchr("CNDLMF", type) != nullptr && type != 0;
}

std::string record_text(long n) {
  return "Record: " + std::to_string(n);
}

}  // namespace

int dbf_year_byte(int year) {
  return year - 1900;
}

int dbf_year_from_byte(int byte) {
  if (byte >= 100) return 1900 + byte;
  return byte < 80 ? 2000 + byte : 1900 + byte;
}

std::unique_ptr<DbfTable> DbfTable::open(const std::string& path, const std::string& display_name) {
  return open_file(File::open(path), display_name);
}

std::unique_ptr<DbfTable> DbfTable::open_file(std::unique_ptr<File> file,
                                              const std::string& display_name) {
  std::unique_ptr<DbfTable> table(new DbfTable());
  table->name_ = display_name;
  table->file_ = std::move(file);
  if (!table->file_) {
    report_table_error(120, {display_name});
    return nullptr;
  }
  std::int64_t size = table->file_->size();
  unsigned char head[kDbfHeaderSize];
  if (!table->file_->read_at(0, head, sizeof head)) {
    report_table_error(200, {display_name});
    return nullptr;
  }
  std::size_t header_length = get_u16(head + 8);
  if (header_length < kDbfHeaderSize + 1 || static_cast<std::int64_t>(header_length) > size) {
    report_table_error(200, {display_name});
    return nullptr;
  }
  std::vector<unsigned char> header(header_length);
  if (!table->file_->read_at(0, header.data(), header.size()) ||
      !table->parse_header(header.data(), header.size())) {
    report_table_error(200, {display_name});
    return nullptr;
  }
  if (table->record_length_ > kDbfMaxRecordLength) {
    report_table_error(260, {display_name});
    return nullptr;
  }
  if (table->record_count() > kDbfMaxRecordCount) {
    report_table_error(200, {display_name});
    return nullptr;
  }
  table->check_tail();
  table->check_last_mark();
  return table;
}

// What lies after the whole records. An append writes its record's body and the new end mark
// first and the record's first byte over the old end mark last, so that wherever it is cut,
// the counted records are followed by an end mark: a last record whose first byte is still
// that mark is an append that never finished, not a record (cut off when the file may be
// written). A part record after the records with no end mark before it (a write cut at a page
// boundary, a copy that ran out) is one that other readers take for a whole one: reported, and
// cut off with the mark put back when the file may be written.
void DbfTable::check_tail() {
  std::int64_t size = file_->size();
  long count = record_count();
  char first = 0;
  std::int64_t last = header_length_ + static_cast<std::int64_t>(count - 1) * record_length_;
  if (count > 0 && file_->read_at(last, &first, 1) && first == kDbfEndOfFile) {
    unfinished_append_ = true;
    if (!file_->reading_only() && file_->truncate(last + 1)) unfinished_append_ = false;
    return;
  }
  // Only a part record (it begins with a deletion mark) is read by others as a record: any
  // other end byte (some programs end their files with 0x00) is skipped like a record that is
  // not there.
  std::int64_t end = header_length_ + static_cast<std::int64_t>(count) * record_length_;
  char mark = 0;
  if (size <= end || !file_->read_at(end, &mark, 1) || !dbf_mark_is_sound(mark)) return;
  std::string stray = std::to_string(size - end) + " bytes after record " + std::to_string(count);
  bool cut =
      !file_->reading_only() && file_->write_at(end, &kDbfEndOfFile, 1) && file_->truncate(end + 1);
  report_table_error(140, {name_, cut ? stray + kDbfTailCutText : stray});
}

// A file grown by zeros (a power cut after its length was extended, a copy that ran out)
// ends in records with no deletion mark. The last record tells it at the cost of one read;
// then the first damaged record of that tail is found in as many reads as the count has bits.
void DbfTable::check_last_mark() const {
  auto sound = [&](long n) {
    char mark = 0;
    return file_->read_at(header_length_ + static_cast<std::int64_t>(n - 1) * record_length_, &mark,
                          1) &&
           dbf_mark_is_sound(mark);
  };
  long count = record_count();
  if (count == 0 || sound(count)) return;
  long good = 0, bad = count;
  while (bad - good > 1) {
    long middle = good + (bad - good) / 2;
    (sound(middle) ? good : bad) = middle;
  }
  report_damaged_record(bad);
}

void DbfTable::report_damaged_record(long n) const {
  damage_reported_ = true;
  report_table_error(140, {name_, record_text(n)});
}

bool DbfTable::parse_header(const unsigned char* header, std::size_t length) {
  unsigned char version = header[0];
  if (version != 0x03 && version != 0x83) return false;
  header_length_ = static_cast<int>(length);
  record_length_ = get_u16(header + 10);
  header_count_ = static_cast<long>(get_u32(header + 4));
  int sum = 1;
  std::size_t at = kDbfHeaderSize;
  while (at < length && header[at] != 0x0D) {
    if (at + kDbfDescriptorSize > length) return false;
    const unsigned char* d = header + at;
    DbfField field;
    std::size_t name_length = strnlen(reinterpret_cast<const char*>(d), 10);
    if (name_length == 0) return false;
    std::memcpy(field.name, d, name_length);
    field.type = static_cast<char>(d[11]);
    field.width = d[16];
    field.decimals = d[17];
    field.offset = sum;
    if (!known_field_type(field.type) || field.width == 0) return false;
    sum += field.width;
    fields_.push_back(field);
    at += kDbfDescriptorSize;
  }
  if (at >= length || fields_.empty()) return false;  // no 0x0D inside the header
  if (sum != record_length_) {
    // A record length above the limit is told as such; any other mismatch is not a table.
    return record_length_ > kDbfMaxRecordLength && sum > kDbfMaxRecordLength;
  }
  return true;
}

long DbfTable::record_count() const {
  std::int64_t data = file_->size() - header_length_;
  if (data <= 0) return 0;
  return static_cast<long>(data / record_length_) - (unfinished_append_ ? 1 : 0);
}

bool DbfTable::read_record(long n, char* out) const {
  if (n < 1 || n > record_count() ||
      !file_->read_at(header_length_ + static_cast<std::int64_t>(n - 1) * record_length_, out,
                      static_cast<std::size_t>(record_length_))) {
    report_table_error(140, {name_, record_text(n)});
    return false;
  }
  if (!dbf_mark_is_sound(out[0])) {
    // A run of damaged records (a zero-filled end) gets one report, not one for each.
    if (!damage_reported_) report_damaged_record(n);
    return false;
  }
  return true;
}

void DbfTable::prefetch_record(long n) const {
  file_->prefetch(header_length_ + static_cast<std::int64_t>(n - 1) * record_length_,
                  record_length_);
}

bool DbfTable::read_records(long start, long count, char* out) const {
  if (start < 1 || count < 0 || start + count - 1 > record_count() ||
      !file_->read_at(header_length_ + static_cast<std::int64_t>(start - 1) * record_length_, out,
                      static_cast<std::size_t>(count) * record_length_)) {
    report_table_error(140, {name_, record_text(start)});
    return false;
  }
  return true;
}

bool DbfTable::put_header_count(long count) {
  if (header_count_ == count) return true;
  unsigned char bytes[4];
  put_u32(bytes, static_cast<std::uint32_t>(count));
  if (!file_->write_at(4, bytes, 4)) {
    header_count_ = -1;  // part of it may have landed: the next count written goes to the file
    return false;
  }
  header_count_ = count;
  return true;
}

bool DbfTable::write_record(long n, const char* record) {
  if (n < 1 || n > record_count()) {
    report_table_error(160, {name_, record_text(n)});
    return false;
  }
  changed_ = true;
  if (!file_->write_at(header_length_ + static_cast<std::int64_t>(n - 1) * record_length_, record,
                       static_cast<std::size_t>(record_length_)) ||
      !put_header_count(record_count())) {
    report_table_error(160, {name_});
    return false;
  }
  return true;
}

bool DbfTable::read_header_count() {
  unsigned char bytes[4];
  if (!file_->read_at(4, bytes, sizeof bytes)) return false;
  header_count_ = static_cast<long>(get_u32(bytes));
  return true;
}

bool DbfTable::refresh() {
  return file_->refresh_size() && read_header_count();
}

bool DbfTable::append_record(const char* record, long* number) {
  long count = record_count();
  if (count >= kDbfMaxRecordCount) {  // one more could not be counted in the header
    report_table_error(160, {name_});
    return false;
  }
  std::int64_t old_end = header_length_ + static_cast<std::int64_t>(count) * record_length_;
  // The body and the new end mark first, the record's first byte over the old end mark last:
  // cut anywhere, the counted records are followed by an end mark (see check_tail).
  std::vector<char> body(record + 1, record + record_length_);
  body.push_back(kDbfEndOfFile);
  const std::int64_t new_size = old_end + record_length_ + 1;
  changed_ = true;
  // A file that ends without the mark gets it first, for the record's first byte to replace.
  bool written = file_->size() > old_end || file_->write_at(old_end, &kDbfEndOfFile, 1);
  written = written && file_->write_at(old_end + 1, body.data(), body.size());
  if (written && file_->size() > new_size) written = file_->truncate(new_size);
  written = written && file_->write_at(old_end, record, 1);
  if (!written || !put_header_count(count + 1)) {
    // Give the file back its old records so that every reader still sees a whole table.
    bool marked = file_->truncate(old_end + 1) && file_->write_at(old_end, &kDbfEndOfFile, 1);
    if (!marked) file_->truncate(old_end);  // readers do not need the end mark
    put_header_count(count);
    report_table_error(160, {name_});
    return false;
  }
  *number = count + 1;
  return true;
}

bool DbfTable::append_records(const char* records, long count, long* first) {
  long before = record_count();
  if (count <= 0 || before + count > kDbfMaxRecordCount) {
    report_table_error(160, {name_});
    return false;
  }
  const std::int64_t old_end = header_length_ + static_cast<std::int64_t>(before) * record_length_;
  const std::size_t length = static_cast<std::size_t>(count) * record_length_;
  const std::int64_t new_end = old_end + static_cast<std::int64_t>(length);
  changed_ = true;
  // Until the first byte lands the old end mark stands right after the counted records, so a
  // reader (or a stop part way) never finds bytes there without it.
  bool written = file_->write_at(old_end + 1, records + 1, length - 1) &&
                 file_->write_at(new_end, &kDbfEndOfFile, 1) &&
                 file_->write_at(old_end, records, 1);
  if (written && file_->size() > new_end + 1) written = file_->truncate(new_end + 1);
  if (!written || !put_header_count(before + count)) {
    bool marked = file_->truncate(old_end + 1) && file_->write_at(old_end, &kDbfEndOfFile, 1);
    if (!marked) file_->truncate(old_end);
    put_header_count(before);
    report_table_error(160, {name_});
    return false;
  }
  *first = before + 1;
  return true;
}

bool DbfTable::cut_back(long count) {
  if (count >= record_count()) return true;
  std::int64_t end = header_length_ + static_cast<std::int64_t>(count) * record_length_;
  changed_ = true;
  if (!put_header_count(count)) {
    put_header_count(record_count());  // the count the file still holds, where it can be put
    report_table_error(160, {name_});
    return false;
  }
  // The end mark overwrites a byte the file already holds: it needs no room on the disk.
  bool marked = file_->write_at(end, &kDbfEndOfFile, 1) && file_->truncate(end + 1);
  if (!marked && !file_->truncate(end)) {
    report_table_error(160, {name_});
    return false;
  }
  return true;
}

bool DbfTable::put_count_right() {
  long count = record_count();
  if (header_count_ == count) return true;
  changed_ = true;
  if (!put_header_count(count)) {
    report_table_error(160, {name_});
    return false;
  }
  return true;
}

bool DbfTable::write_last_update(const std::tm& today) {
  unsigned char date[3] = {static_cast<unsigned char>(dbf_year_byte(today.tm_year + 1900)),
                           static_cast<unsigned char>(today.tm_mon + 1),
                           static_cast<unsigned char>(today.tm_mday)};
  if (!file_->write_at(1, date, sizeof date) || !put_header_count(record_count())) {
    report_table_error(160, {name_});
    return false;
  }
  return true;
}

}  // namespace cb
