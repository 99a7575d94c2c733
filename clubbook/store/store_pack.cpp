// Packing a table: its live records written to a new file that is renamed over it, then its
// indexes rebuilt from the new file.
#include <algorithm>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/platform.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {
namespace {

constexpr long kRecordsPerRead = 4096;
// Added to the table's file name for the packed file written beside it.
constexpr const char* kReplacementSuffix = ".new";
// The header's record count and last-update date (see dbf_table.h).
constexpr int kCountOffset = 4;
constexpr int kDateOffset = 1;

void put_u32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The number of deleted records; -1 after reporting a damaged record or a failed read.
long deleted_records(const DbfTable& table) {
  const long count = table.record_count();
  const int length = table.record_length();
  std::vector<char> block(static_cast<std::size_t>(std::min(count, kRecordsPerRead)) * length + 1);
  long deleted = 0;
  for (long start = 1; start <= count; start += kRecordsPerRead) {
    long n = std::min(kRecordsPerRead, count - start + 1);
    if (!table.read_records(start, n, block.data())) return -1;
    for (long i = 0; i < n; ++i) {
      char mark = block[static_cast<std::size_t>(i * length)];
      if (!dbf_mark_is_sound(mark)) {
        table.report_damaged_record(start + i);
        return -1;
      }
      deleted += mark == kDbfDeletedMark;
    }
  }
  return deleted;
}

// The table's header with the count of the live records and today's date, the live records in
// their order, the end mark.
bool write_packed(DbfTable& table, long live, File& packed) {
  std::vector<unsigned char> header(static_cast<std::size_t>(table.header_length()));
  if (!table.file().read_at(0, header.data(), header.size())) return false;
  std::tm today = platform_local_time();
  header[kDateOffset] = static_cast<unsigned char>(dbf_year_byte(today.tm_year + 1900));
  header[kDateOffset + 1] = static_cast<unsigned char>(today.tm_mon + 1);
  header[kDateOffset + 2] = static_cast<unsigned char>(today.tm_mday);
  put_u32(&header[kCountOffset], static_cast<std::uint32_t>(live));
  if (!packed.write_at(0, header.data(), header.size())) return false;
  std::int64_t at = table.header_length();
  const long count = table.record_count();
  const int length = table.record_length();
  std::vector<char> block(static_cast<std::size_t>(std::min(count, kRecordsPerRead)) * length + 1);
  std::vector<char> kept;
  for (long start = 1; start <= count; start += kRecordsPerRead) {
    long n = std::min(kRecordsPerRead, count - start + 1);
    if (!table.read_records(start, n, block.data())) return false;
    kept.clear();
    for (long i = 0; i < n; ++i) {
      const char* image = block.data() + i * length;
      if (image[0] != kDbfDeletedMark) kept.insert(kept.end(), image, image + length);
    }
    if (!packed.write_at(at, kept.data(), kept.size())) return false;
    at += static_cast<std::int64_t>(kept.size());
  }
  return packed.write_at(at, &kDbfEndOfFile, 1);
}

// The packed file, put in the table's place; null after it was removed again.
std::unique_ptr<File> packed_in_place(DbfTable& table, long live) {
  const std::string path = table.file().path();
  std::unique_ptr<File> packed = File::create_fresh(path + kReplacementSuffix, table.file());
  if (!packed) return nullptr;
  // Locked before it has the table's name, as a rebuilt index is; the old file's lock goes
  // when it is closed.
  bool written = (!table.file().locked() || packed->lock_whole(false)) &&
                 write_packed(table, live, *packed) && packed->sync() && packed->rename_over(path);
  if (!written) {
    packed->remove_name();
    return nullptr;
  }
  return packed;
}

}  // namespace

long pack_table() {
  StoreState& s = store_state();
  TableState* t = s.current();
  if (t == nullptr) {
    report_error(240, {"When Calling 'd4pack()'"});
    return -1;
  }
  long deleted = deleted_records(*t->dbf);
  if (deleted <= 0) return deleted;
  const std::string name = t->dbf->name();
  std::unique_ptr<File> packed = packed_in_place(*t->dbf, t->dbf->record_count() - deleted);
  if (!packed) {
    report_table_error(160, {name});
    return -1;
  }
  std::unique_ptr<DbfTable> table = DbfTable::open_file(std::move(packed), name);
  if (!table) return kPackIndexesBehind;  // reported; the packed file has the table's name
  t->dbf = std::move(table);
  blank_record(*t);
  return reindex(-1) == 0 ? deleted : kPackIndexesBehind;
}

}  // namespace cb
