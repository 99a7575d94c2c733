/*
 * Stores a table's record count as one line of text in a file beside it, and the writer, reader
 * and remover find that file from the table path alone.
 */
#include "clubbook/store/append_marker.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "clubbook/store/file.h"

namespace cb {

std::string append_marker_path(const std::string& table_path) {
  return table_path + kAppendMarkerSuffix;
}

bool write_append_marker(const std::string& table_path, long count_before) {
  const std::string path = append_marker_path(table_path);
  std::unique_ptr<File> marker = File::create(path);
  if (!marker) return false;
  const std::string line = std::to_string(count_before) + "\n";
  // A marker whose write or sync fails is taken away, so a half-written count is not left to be
  // read.
  if (!marker->write_at(0, line.data(), line.size()) || !marker->sync()) {
    marker->remove_name();
    return false;
  }
  File::sync_directory_of(path);
  return true;
}

std::optional<long> read_append_marker(const std::string& table_path) {
  const std::string path = append_marker_path(table_path);
  struct stat info = {};
  // Absence is settled here, so a file that exists but cannot be used gives -1 instead of nullopt.
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  std::unique_ptr<File> marker = File::open(path);
  char text[32] = {};
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(
      marker ? marker->size() : 0, static_cast<std::int64_t>(sizeof text - 1)));
  if (!marker || length == 0 || !marker->read_at(0, text, length)) return -1;
  char* end = nullptr;
  long count = std::strtol(text, &end, 10);
  // The newline proves the number is whole: "1200\n" gives 1200, but a cut "12" gives -1, not a
  // count far too low.
  if (end == text || *end != '\n' || count < 0) return -1;
  return count;
}

bool remove_append_marker(const std::string& table_path) {
  std::unique_ptr<File> marker = File::open(append_marker_path(table_path));
  if (!marker) return true;
  if (!marker->remove_name()) return false;
  File::sync_directory_of(append_marker_path(table_path));
  return true;
}

}  // namespace cb
