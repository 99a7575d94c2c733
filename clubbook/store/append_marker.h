// The marker of an append of many records in progress: a small file beside the table, named
// as the table with ".import" added ("CHESS2.DBF.import"), holding the count of records the
// table had before the append, as one line of decimal digits. It is on disk before the first
// new record and removed once every record and index entry is written, so that a program
// killed in between (or a power cut) leaves it for the next start, which cuts the table back
// to that count.
#pragma once

#include <optional>
#include <string>

namespace cb {

constexpr const char* kAppendMarkerSuffix = ".import";

// The marker's path for a table file's path.
std::string append_marker_path(const std::string& table_path);

// Writes the marker and asks the system to keep it (and its name) on disk. false when it
// could not be written whole (nothing is left then).
bool write_append_marker(const std::string& table_path, long count_before);
// The count a marker holds; nullopt when there is none. A marker that cannot be read holds
// no count: it gives -1.
std::optional<long> read_append_marker(const std::string& table_path);
bool remove_append_marker(const std::string& table_path);

}  // namespace cb
