// The least an import of a table's CSV export needs, for import_bench.py: the CSV read whole,
// each row turned into the table's record by the field layout of the table's header (numbers
// right-aligned, dates as YYYYMMDD, text left-aligned, "deleted" as the mark), all records
// appended in one write with the end mark, and the header count written. The indexes are then
// `clubbook reindex`'s. No checks: the file is the export of a sound table.
//
//   import_limit TABLE.DBF FILE.csv
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Field {
  std::string name;
  char type;
  int width;
  int offset;
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: import_limit TABLE.DBF FILE.csv\n");
    return 2;
  }
  int fd = ::open(argv[1], O_RDWR);
  unsigned char head[32];
  if (fd < 0 || pread(fd, head, 32, 0) != 32) return 1;
  // Both lengths are 16-bit, low byte first: bytes 0x41 0x01 give 65 + 256 = 321.
  const int header_length = head[8] | head[9] << 8;
  const int record_length = head[10] | head[11] << 8;
  std::vector<unsigned char> header(static_cast<std::size_t>(header_length));
  if (pread(fd, header.data(), header.size(), 0) != header_length) return 1;
  std::vector<Field> fields;
  // Descriptors of 32 bytes follow the 32 fixed ones, up to 0x0D or the header's end. Byte 0 of a
  // record is the deleted mark, so offsets start at 1: fields 8 and 5 wide stand at 1 and 9, a
  // third at 14.
  for (int at = 32, offset = 1; at + 32 <= header_length && header[at] != 0x0D; at += 32) {
    Field f{std::string(reinterpret_cast<const char*>(&header[at]),
                        strnlen(reinterpret_cast<const char*>(&header[at]), 11)),
            static_cast<char>(header[at + 11]), header[at + 16], offset};
    offset += f.width;
    fields.push_back(f);
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string csv = text.str();
  std::string_view rest(csv);
  // Takes one line off rest, as a view into csv without its LF or CRLF. A last line with no LF
  // leaves rest empty, which ends the row loop.
  auto next_line = [&] {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  std::vector<int> column_field;  // -1: the deleted mark; -2: none
  for (std::string_view header_line = next_line(); !header_line.empty();) {
    std::size_t comma = header_line.find(',');
    std::string name = upper(header_line.substr(0, comma));
    // A field that is itself named DELETED wins over the mark, as the loop comes after. A column
    // that matches no field stays -2 and its cells are skipped.
    int found = name == "DELETED" ? -1 : -2;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) found = static_cast<int>(i);
    }
    column_field.push_back(found);
    header_line =
        comma == std::string_view::npos ? std::string_view() : header_line.substr(comma + 1);
  }
  std::string records;
  records.reserve(csv.size() * 2);
  std::string record(static_cast<std::size_t>(record_length), ' ');
  while (!rest.empty()) {
    std::string_view line = next_line();
    if (line.empty()) continue;
    // One buffer serves every row. Without the blanks, an empty cell, skipped below, would keep
    // the previous row's value, and a deleted mark would carry over.
    std::fill(record.begin(), record.end(), ' ');
    for (std::size_t column = 0; column < column_field.size(); ++column) {
      std::size_t comma = line.find(',');
      std::string_view cell = line.substr(0, comma);
      line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
      int f = column_field[column];
      if (f == -1) {
        if (!cell.empty() && cell != "false") record[0] = '*';
        continue;
      }
      if (f < 0 || cell.empty()) continue;
      const Field& field = fields[static_cast<std::size_t>(f)];
      char* at = record.data() + field.offset;
      // A number ends at the field's last column: "42" in a field 5 wide goes in at offset + 3.
      if (field.type == 'N') {
        std::memcpy(at + field.width - cell.size(), cell.data(), cell.size());
      } else if (field.type == 'D' && cell.size() == 10) {
        // Positions 0, 5 and 8 step over the separators: 1991-05-23 becomes 19910523.
        std::memcpy(at, cell.data(), 4);
        std::memcpy(at + 4, cell.data() + 5, 2);
        std::memcpy(at + 6, cell.data() + 8, 2);
      } else {
        std::memcpy(at, cell.data(), std::min<std::size_t>(cell.size(), field.width));
      }
    }
    records += record;
  }
  const long size = lseek(fd, 0, SEEK_END);
  // Counted from the file's size, not the header's count; the division drops a trailing end mark.
  // With a header of 321, records of 50 and a size of 522, 201 / 50 gives 4, so the new records
  // start at 521, over the old mark.
  const long before = (size - header_length) / record_length;
  records += '\x1a';
  if (pwrite(fd, records.data(), records.size(),
             header_length + before * static_cast<long>(record_length)) !=
      static_cast<ssize_t>(records.size())) {
    return 1;
  }
  // The 1 taken off is the end mark.
  const auto count = static_cast<std::uint32_t>(before + (records.size() - 1) / record_length);
  unsigned char bytes[4] = {
      static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
      static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
  // The count goes in last, so a failed or short write of the records returns with the old count
  // still in the header.
  if (pwrite(fd, bytes, 4, 4) != 4) return 1;
  return close(fd) == 0 ? 0 : 1;
}
