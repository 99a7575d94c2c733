/*
 * Builds a whole empty table or index in memory, then writes it to a new file in one call.
 * Arguments are checked before that call, so a refused field or key creates no file. Both makers
 * share the one writer, which reports a failed create or write.
 */
#include "clubbook/store/create.h"

#include <cstring>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/dbf_table.h"
#include "clubbook/store/file.h"
#include "clubbook/store/ndx_tree.h"

namespace cb {
namespace {

// Low byte first, as dBASE stores it: 300 becomes 0x2C, 0x01.
void put_u16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

bool write_new_file(const std::string& path, const std::vector<unsigned char>& bytes,
                    ErrorSubject subject) {
  std::unique_ptr<File> file = File::create(path);
  if (!file || !file->write_at(0, bytes.data(), bytes.size())) {
    report_error({100, subject, {path}});
    return false;
  }
  return true;
}

}  // namespace

int create_table(const std::string& path, const std::vector<NewField>& fields, int year, int month,
                 int day) {
  // The last 1 is the 0x0D after the descriptors: two fields give 32 + 2 * 32 + 1 = 97.
  int header_length = kDbfHeaderSize + kDbfDescriptorSize * static_cast<int>(fields.size()) + 1;
  // One byte more than the header, for the end mark. The zero fill also supplies the record count
  // of 0 and the padding after short names.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(header_length) + 1, 0);
  // Starts at 1 for the deletion mark, so widths 8 and 3 give 12.
  int record_length = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const NewField& field = fields[i];
    // Ten characters leave a zero after the name in the descriptor, and a width must fit its
    // single byte.
    if (field.name.empty() || field.name.size() > 10 || field.width < 1 || field.width > 254) {
      report_table_error(100, {path, field.name});
      return -1;
    }
    unsigned char* d = &bytes[kDbfHeaderSize + kDbfDescriptorSize * i];
    std::memcpy(d, field.name.data(), field.name.size());
    d[11] = static_cast<unsigned char>(field.type);
    d[16] = static_cast<unsigned char>(field.width);
    d[17] = static_cast<unsigned char>(field.decimals);
    d[20] = 1;  // the work-area byte dBASE sets
    record_length += field.width;
  }
  bytes[0] = 0x03;
  bytes[1] = static_cast<unsigned char>(dbf_year_byte(year));
  bytes[2] = static_cast<unsigned char>(month);
  bytes[3] = static_cast<unsigned char>(day);
  put_u16(&bytes[8], header_length);
  put_u16(&bytes[10], record_length);
  bytes[header_length - 1] = 0x0D;
  bytes[header_length] = kDbfEndOfFile;
  return write_new_file(path, bytes, ErrorSubject::kTable) ? 0 : -1;
}

int create_index(const std::string& path, const std::string& expression, bool numeric_key,
                 int key_length, bool unique) {
  NdxHeader header;
  // A numeric key is always 8 bytes; the key_length passed in is then ignored.
  header.key_length = numeric_key ? 8 : key_length;
  if (header.key_length < 1 || header.key_length > kNdxMaxKeyLength ||
      expression.size() > kNdxMaxKeyLength) {
    report_index_error(100, {path, expression});
    return -1;
  }
  // Block 0 is the header and block 1 the root, hence a count of 2.
  header.root = 1;
  header.block_count = 2;
  header.keys_per_block = ndx_keys_per_block(header.key_length);
  header.group_length = ndx_group_length(header.key_length);
  header.key_type = numeric_key ? 1 : 0;
  header.unique = unique;
  header.expression = expression;
  std::vector<unsigned char> bytes = ndx_header_block(header);
  bytes.resize(2 * kNdxBlockSize, 0);  // block 1: the empty root leaf
  return write_new_file(path, bytes, ErrorSubject::kIndex) ? 0 : -1;
}

}  // namespace cb
