#include "clubbook/club/backups.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "clubbook/platform/platform.h"
#include "clubbook/store/file.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kBackupFolder = "backup";
constexpr const char* kRecordName = "backup.json";
constexpr std::size_t kBackupsKept = 10;
constexpr std::size_t kChunk = 1 << 20;
constexpr const char* kReplacementSuffix = ".new";
constexpr std::size_t kSecondLength = 17;  // YYYY-MM-DDTHHMMSS

// A file's length and SHA-256 (in hex): what "byte for byte the same" is told by.
struct Digest {
  std::int64_t size = -1;
  std::string sha256;
  bool operator==(const Digest&) const = default;
};

Json json_of(const Digest& d) {
  return {{"size", d.size}, {"sha256", d.sha256}};
}

std::optional<Digest> digest_from(const Json& j) {
  if (!j.is_object() || !j.contains("size") || !j.contains("sha256")) return std::nullopt;
  return Digest{j["size"].get<std::int64_t>(), j["sha256"].get<std::string>()};
}

class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
  }
  void add(const void* bytes, std::size_t count) {
    EVP_DigestUpdate(context_.get(), bytes, count);
    size_ += static_cast<std::int64_t>(count);
  }
  Digest finish() {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), sum, &length);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
      std::snprintf(two, sizeof two, "%02x", sum[i]);
      hex += two;
    }
    return {size_, hex};
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context_;
  std::int64_t size_ = 0;
};

// Reads the file whole, chunk by chunk, into take(bytes, count); false (errno set) when it
// cannot be read or take refuses.
template <typename Take>
bool read_whole(const std::string& path, Take take) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(kChunk);
  bool read_all = true;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got > 0 && !take(buffer.data(), static_cast<std::size_t>(got)))) {
      read_all = false;
      break;
    }
    if (got == 0) break;
  }
  int saved = errno;
  ::close(fd);
  errno = saved;
  return read_all;
}

std::optional<Digest> digest_of(const std::string& path) {
  Sha256 sum;
  bool read = read_whole(path, [&](const char* bytes, std::size_t count) {
    sum.add(bytes, count);
    return true;
  });
  if (!read) return std::nullopt;
  return sum.finish();
}

// Copies from into the open file to, on disk when this returns true; the copy's digest.
std::optional<Digest> copy_into(const std::string& from, File& to) {
  Sha256 sum;
  std::int64_t at = 0;
  errno = 0;
  bool copied = read_whole(from, [&](const char* bytes, std::size_t count) {
    sum.add(bytes, count);
    bool written = to.write_at(at, bytes, count);
    at += static_cast<std::int64_t>(count);
    return written;
  });
  if (!copied || !to.sync()) return std::nullopt;
  return sum.finish();
}

std::string why(int error) {
  return error == 0 ? "cannot be written" : std::strerror(error);
}

void sync_directory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

// A backup's folder name taken apart for ordering: its second and its number in that second.
struct BackupName {
  std::string folder;  // "backup/2027-01-03T084501-2"
  std::string second;
  long number = 1;
  bool operator<(const BackupName& o) const {
    return second != o.second ? second < o.second : number < o.number;
  }
};

std::optional<BackupName> backup_name(const std::string& name) {
  if (name.size() < kSecondLength || name[4] != '-' || name[7] != '-' || name[10] != 'T') {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kSecondLength; ++i) {
    if (i != 4 && i != 7 && i != 10 && !std::isdigit(static_cast<unsigned char>(name[i]))) {
      return std::nullopt;
    }
  }
  BackupName b{std::string(kBackupFolder) + "/" + name, name.substr(0, kSecondLength), 1};
  if (name.size() == kSecondLength) return b;
  std::string rest = name.substr(kSecondLength);
  if (rest.size() < 2 || rest[0] != '-' ||
      rest.find_first_not_of("0123456789", 1) != std::string::npos || rest.size() > 10) {
    return std::nullopt;
  }
  b.number = std::stol(rest.substr(1));
  return b;
}

// The whole backups (those with their record), oldest first.
std::vector<BackupName> whole_backups() {
  std::vector<BackupName> backups;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(kBackupFolder, error)) {
    std::optional<BackupName> name = backup_name(entry.path().filename().string());
    if (name && fs::is_regular_file(name->folder + "/" + kRecordName, error)) {
      backups.push_back(*name);
    }
  }
  std::sort(backups.begin(), backups.end());
  return backups;
}

std::string second_now() {
  std::tm now = platform_local_time();
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H%M%S", &now);
  return text;
}

// A new folder of its own for this run's backup ("" with errno set when none can be made).
std::string reserve_folder() {
  if (::mkdir(kBackupFolder, 0777) != 0 && errno != EEXIST) return "";
  const std::string second = std::string(kBackupFolder) + "/" + second_now();
  for (long n = 1; n < 1000; ++n) {
    std::string folder = n == 1 ? second : second + "-" + std::to_string(n);
    if (::mkdir(folder.c_str(), 0777) == 0) {
      sync_directory(kBackupFolder);
      return folder;
    }
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

bool write_record(const std::string& folder, const Json& record) {
  const std::string path = folder + "/" + kRecordName;
  std::unique_ptr<File> file = File::create(path + kReplacementSuffix);
  std::string text = record.dump(2) + "\n";
  return file && file->write_at(0, text.data(), text.size()) && file->sync() &&
         file->rename_over(path);
}

std::optional<Json> read_record(const std::string& folder) {
  std::ifstream in(folder + "/" + kRecordName, std::ios::binary);
  Json record = Json::parse(in, nullptr, false);
  if (record.is_discarded() || !record.contains("files") || !record["files"].is_array()) {
    return std::nullopt;
  }
  return record;
}

// The table file and its open index files of each table, as the store found them.
std::vector<std::string> files_of(const std::vector<int>& tables) {
  std::vector<std::string> paths;
  int selected = table_select(tables.empty() ? -1 : tables.front());
  for (int table : tables) {
    table_select(table);
    paths.push_back(resolve_file_name(table_name(), "").path);
    for (int index : table_indexes())
      paths.push_back(resolve_file_name(index_name(index), "").path);
  }
  table_select(selected);
  return paths;
}

std::string base_name(const std::string& path) {
  return fs::path(path).filename().string();
}

// Removes a backup, and the backups' folder with it when that holds no other: the club's
// folder is then as it was before the first backup.
void remove_backup(const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  ::rmdir(kBackupFolder);  // only when empty
}

void keep_newest() {
  std::vector<BackupName> backups = whole_backups();
  std::error_code error;
  for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i) {
    fs::remove_all(backups[i].folder, error);
  }
}

// This run's backup, to be sealed when the tables are closed.
std::string& pending_backup() {
  static std::string folder;
  return folder;
}

// "A", "A and B", "A, B and C"
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// Whether a name in a backup's record is one of the club's seven files, in the folder itself:
// undo writes nowhere else, whatever the record says.
bool club_file_name(const std::string& name) {
  static const char* const kClubFiles[] = {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX",
                                           "CH2.NDX",    "CH3.NDX",    "CH4.NDX"};
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(std::begin(kClubFiles), std::end(kClubFiles), upper) != std::end(kClubFiles);
}

// A backup file about to go back: where it goes, and the new file that will be renamed there.
struct Restore {
  std::string name;
  std::string target;
  std::unique_ptr<File> fresh;
};

// Writes the backup's copy into a locked file of its own beside target; false, with *problem,
// after removing it again.
bool prepared(const std::string& folder, Restore& r, std::string* problem) {
  std::unique_ptr<File> like = File::open(r.target);
  if (like) r.fresh = File::create_fresh(r.target + kReplacementSuffix, *like);
  errno = 0;
  bool written = r.fresh && r.fresh->lock_whole(false) &&
                 copy_into(folder + "/" + r.name, *r.fresh).has_value();
  if (written) return true;
  *problem = base_name(r.target) + ": cannot be written (" + why(errno) + ")";
  if (r.fresh) r.fresh->remove_name();
  r.fresh.reset();
  return false;
}

}  // namespace

BackupResult backup_tables(const std::vector<int>& tables, const std::string& command) {
  BackupResult result;
  std::string folder = reserve_folder();
  if (folder.empty()) {
    result.problem = std::string(kBackupFolder) + ": cannot be made (" + why(errno) + ")";
    return result;
  }
  Json files = Json::array();
  for (const std::string& path : files_of(tables)) {
    std::string name = base_name(path);
    std::unique_ptr<File> copy = File::create(folder + "/" + name);
    errno = 0;
    std::optional<Digest> digest = copy ? copy_into(path, *copy) : std::nullopt;
    if (!digest) {
      result.problem = folder + "/" + name + ": cannot be written (" + why(errno) + ")";
      remove_backup(folder);
      return result;
    }
    files.push_back({{"name", name}, {"copied", json_of(*digest)}});
  }
  if (!write_record(folder, {{"command", command}, {"files", files}})) {
    result.problem = folder + "/" + kRecordName + ": cannot be written (" + why(errno) + ")";
    remove_backup(folder);
    return result;
  }
  keep_newest();
  pending_backup() = folder;
  return {true, folder, ""};
}

BackupResult backup_selected_table(const std::string& command) {
  int table = table_select(-1);
  table_select(table);
  return backup_tables({table}, command);
}

void backup_seal() {
  std::string folder = std::exchange(pending_backup(), "");
  if (folder.empty()) return;
  std::optional<Json> record = read_record(folder);
  if (!record) return;
  // Each file is held while its state is taken, so that no program writes it meanwhile.
  std::vector<std::unique_ptr<File>> held;
  bool unchanged = true;
  for (Json& file : (*record)["files"]) {
    std::string path = resolve_file_name(file["name"].get<std::string>(), "").path;
    held.push_back(File::open(path));
    if (!held.back() || !held.back()->lock_whole(false)) return;
    std::optional<Digest> left = digest_of(path);
    if (!left) return;
    file["left"] = json_of(*left);
    unchanged = unchanged && digest_from(file["copied"]) == left;
  }
  if (unchanged) {
    // The run changed nothing (an import of no rows, one cut back): nothing to undo.
    remove_backup(folder);
    return;
  }
  write_record(folder, *record);
}

UndoOutcome undo_newest_backup() {
  std::vector<BackupName> backups = whole_backups();
  if (backups.empty()) return {false, "no backup to undo (backup/ holds none)"};
  const std::string folder = backups.back().folder;
  std::optional<Json> record = read_record(folder);
  if (!record) return {false, folder + "/" + kRecordName + ": cannot be read: nothing restored"};
  const std::string command = record->value("command", "");
  std::vector<Restore> restores;
  std::vector<std::string> names;
  for (const Json& file : (*record)["files"]) {
    std::string name = file.value("name", "");
    std::optional<Digest> copied = digest_from(file.value("copied", Json()));
    std::optional<Digest> left = digest_from(file.value("left", Json()));
    if (!left || !copied) {
      return {false, folder + ": " + command +
                         " did not finish, so what it left is not known: nothing restored (the "
                         "copies are in that folder)"};
    }
    if (!club_file_name(name)) {
      return {false, folder + "/" + kRecordName + ": " + name +
                         " is none of the club's files: nothing restored"};
    }
    std::string target = resolve_file_name(name, "").path;
    std::optional<Digest> now = digest_of(target);
    names.push_back(name);
    if (now == copied) continue;  // put back already, by an undo stopped part way
    if (now != left) {
      return {false,
              name + " has changed since " + command + " (" + folder + "): nothing restored"};
    }
    restores.push_back({name, target, nullptr});
  }
  std::string problem;
  for (Restore& r : restores) {
    if (!prepared(folder, r, &problem)) {
      for (Restore& done : restores) {
        if (done.fresh) done.fresh->remove_name();
      }
      return {false, problem + ": nothing restored"};
    }
  }
  for (Restore& r : restores) {
    if (!r.fresh->rename_over(r.target)) {
      return {false, base_name(r.target) +
                         ": cannot be put back: run 'clubbook undo' again to restore the rest"};
    }
  }
  remove_backup(folder);
  return {true, listed(names) + " restored as they were before " + command + " (" + folder + ")"};
}

}  // namespace cb
