// The file layer under the table and index files: positioned reads and writes that retry
// partial transfers, the file length, whole-file locks against other programs, putting a new
// file in the place of an old one, and a seam through which tests make a write fail, come
// back short, find the disk full, or stop the program dead.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cb {

enum class WriteFault {
  kNone,
  kFail,        // the write fails with an I/O error and writes nothing
  kShort,       // the write transfers only part of its bytes (the rest must be retried)
  kDiskFull,    // no more room: writes inside a file land, of those beyond its end only part
  kFailMidway,  // part of the first write's bytes land, then every write fails with an I/O error
  kDie,         // the process dies here: neither this change nor any later one reaches the file
                // system (each seems to succeed, as nothing is left to see it fail)
};

// From now on, the write after `writes_before` further successful writes meets the fault
// (a short write hits once; a failure or a full disk stays until cleared). A write here is a
// pwrite or a rename; for kDie every change counts: pwrites, truncations, renames and removals.
void file_inject_write_fault(int writes_before, WriteFault fault);
void file_clear_write_fault();

// Files opened from now on are opened for reading only, and their whole-file lock is a shared
// (read) lock: other readers may hold it too, a writer's lock excludes it and it excludes a
// writer's. Off again with false.
void file_open_for_reading_only(bool reading_only);
// Whether the injected fault has acted on a write since it was injected.
bool file_write_fault_met();

class File {
 public:
  // Opens an existing file for reading and writing; null when it cannot be opened.
  static std::unique_ptr<File> open(const std::string& path);
  // Creates (or empties) a file; null on failure.
  static std::unique_ptr<File> create(const std::string& path);
  // Creates path as a new file of its own with the permission bits and, where the system
  // allows it, the owner of like: whatever was at that name (a file left by a stopped program,
  // a link placed there) is removed first, and a link made in between is not followed. null on
  // failure.
  static std::unique_ptr<File> create_fresh(const std::string& path, const File& like);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::string& path() const { return path_; }
  std::int64_t size() const { return size_; }
  // The first length bytes mapped for reading, every page at once, apart from the mapping that
  // reads use (the caller unmaps them with munmap); null when they cannot be mapped.
  const unsigned char* map_bytes(std::size_t length) const;

  // Reads exactly count bytes; false when the file ends first or the read fails.
  bool read_at(std::int64_t offset, void* bytes, std::size_t count) const;
  // Writes all bytes; false when any of them could not be written.
  bool write_at(std::int64_t offset, const void* bytes, std::size_t count);
  bool truncate(std::int64_t length);
  // A hint that count bytes at offset will be read soon. Out of line on purpose: GCC takes a
  // function of nothing but prefetches for one without effect, and drops the calls of it
  // wherever it sees its body (an inline one here left the ordered walk with no prefetch).
  void prefetch(std::int64_t offset, std::size_t count) const;
  bool sync();
  // Reads the file's length again (another program may have written to it).
  bool refresh_size();
  // Gives this file the name target in the same directory, in one step that replaces what was
  // there, and asks the system to keep the new name on disk. The open file, its lock and its
  // contents come along.
  bool rename_over(const std::string& target);
  // Removes the file's name (the open file stays usable until it is closed).
  bool remove_name();
  // Asks the system to keep the entries of the directory that holds path on disk.
  static bool sync_directory_of(const std::string& path);

  // A write lock over the whole file (a read lock on a file opened for reading only), held by
  // this open file against every other open of it (also within this process). false when
  // another holder has it and wait is false.
  bool lock_whole(bool wait);
  bool locked() const { return locked_; }
  // Whether the file was opened for reading only (see file_open_for_reading_only).
  bool reading_only() const { return reading_only_; }

  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

 private:
  File(int fd, std::string path);
  void map_for_reading() const;
  void unmap() const;
  // After a read of the mapping: the pages a run of reads in file order has passed go.
  void let_go_of_passed_pages(std::int64_t offset, std::size_t count) const;

  int fd_ = -1;
  std::string path_;
  std::int64_t size_ = 0;
  bool locked_ = false;
  pid_t lock_owner_ = 0;  // the process that took the lock
  bool reading_only_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  // Reads come from a shared read-only mapping when they fall inside it.
  mutable const unsigned char* map_ = nullptr;
  mutable std::size_t map_length_ = 0;
  mutable volatile std::sig_atomic_t map_cut_ = 0;  // a read found the file cut short under it
  // The reads of the mapping that followed one another without a gap, from start to end.
  mutable std::size_t run_start_ = 0;
  mutable std::size_t run_end_ = 0;
};

}  // namespace cb
