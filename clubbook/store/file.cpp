#include "clubbook/store/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "clubbook/store/mapping_guard.h"

namespace cb {
namespace {

constexpr std::size_t kMappedReadLimit = 4096;
// A run of reads one after another through the mapping lets go of the pages it has passed, a
// piece of this size at a time, so that a scan over a whole table holds a few megabytes of it,
// not all of it (the pages stay in the page cache).
constexpr std::size_t kPassedPiece = std::size_t{8} << 20;
// The pieces let go of begin and end on this (a whole number of pages of every size).
constexpr std::size_t kPieceAlignment = std::size_t{2} << 20;

struct FaultPlan {
  int writes_before = 0;
  WriteFault fault = WriteFault::kNone;
  bool met = false;
  bool dead = false;  // the process died at the fault: nothing reaches the files any more
};
FaultPlan fault_plan;

enum class ChangeKind { kWrite, kRename, kOther };

// Whether a change of the given kind reaches the fault now. The writes before it count down;
// for the death of the process every change counts.
bool fault_due(ChangeKind kind) {
  if (fault_plan.fault == WriteFault::kNone) return false;
  bool counted = kind != ChangeKind::kOther || fault_plan.fault == WriteFault::kDie;
  if (!counted) return false;
  if (fault_plan.writes_before > 0) {
    --fault_plan.writes_before;
    return false;
  }
  if (fault_plan.fault == WriteFault::kDie) fault_plan.dead = true;
  return true;
}

// A change other than a pwrite (a rename, a truncation, a removal) through the seam: done
// runs it. A dead process changes nothing and sees no failure.
template <typename Change>
int seam_change(ChangeKind kind, Change done) {
  if (fault_plan.dead) return 0;
  if (!fault_due(kind)) return done();
  fault_plan.met = true;
  switch (fault_plan.fault) {
    case WriteFault::kDie:
      return 0;
    case WriteFault::kShort:  // nothing to cut short: the change goes through
      fault_plan.fault = WriteFault::kNone;
      return done();
    case WriteFault::kDiskFull:
      errno = ENOSPC;
      return -1;
    default:
      errno = EIO;
      return -1;
  }
}

// One pwrite through the seam. Returns what pwrite would.
ssize_t seam_pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  if (fault_plan.dead) return static_cast<ssize_t>(count);
  if (!fault_due(ChangeKind::kWrite)) return pwrite(fd, bytes, count, offset);
  switch (fault_plan.fault) {
    case WriteFault::kDie:
      fault_plan.met = true;
      return static_cast<ssize_t>(count);
    case WriteFault::kFail:
      fault_plan.met = true;
      errno = EIO;
      return -1;
    case WriteFault::kShort: {
      fault_plan.fault = WriteFault::kNone;
      fault_plan.met = true;
      return pwrite(fd, bytes, std::max<std::size_t>(1, count / 2), offset);
    }
    case WriteFault::kDiskFull: {
      // Bytes inside the file land: their blocks are already there. Of the bytes beyond its
      // end, the first write to reach there lands half, and from then on none.
      struct stat info = {};
      off_t end = fstat(fd, &info) == 0 ? info.st_size : 0;
      if (offset + static_cast<off_t>(count) <= end) return pwrite(fd, bytes, count, offset);
      std::size_t inside = offset < end ? static_cast<std::size_t>(end - offset) : 0;
      std::size_t room = inside + (fault_plan.met ? 0 : (count - inside) / 2);
      fault_plan.met = true;
      if (room > 0) {
        ssize_t done = pwrite(fd, bytes, room, offset);
        if (done > 0) return done;
      }
      errno = ENOSPC;
      return -1;
    }
    case WriteFault::kFailMidway: {
      bool first = !fault_plan.met;
      fault_plan.met = true;
      if (first && count > 1) return pwrite(fd, bytes, count / 2, offset);
      errno = EIO;
      return -1;
    }
    case WriteFault::kNone:
      break;
  }
  return pwrite(fd, bytes, count, offset);
}

bool set_lock(int fd, short type, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file and beyond
#ifdef F_OFD_SETLK
  int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
#else
  int command = wait ? F_SETLKW : F_SETLK;
#endif
  while (fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void file_inject_write_fault(int writes_before, WriteFault fault) {
  fault_plan = {writes_before, fault};
}

void file_clear_write_fault() {
  fault_plan = {};
}

bool file_write_fault_met() {
  return fault_plan.met;
}

File::File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  struct stat info = {};
  if (fstat(fd_, &info) == 0) {
    size_ = info.st_size;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
  }
}

File::~File() {
  unmap();
  // The lock belongs to the open file, and a close gives it up only with the open file's last
  // reference: one held elsewhere (a child started meanwhile, the kernel's own threads that
  // scan mappings) would keep other programs, and our next open, out. Given up here first, by
  // the process that took it: a child that closes what it inherited leaves its parent's lock.
  if (locked_ && lock_owner_ == getpid()) set_lock(fd_, F_UNLCK, false);
  if (fd_ >= 0) close(fd_);
}

namespace {
bool open_for_reading_only = false;
}  // namespace

void file_open_for_reading_only(bool reading_only) {
  open_for_reading_only = reading_only;
}

std::unique_ptr<File> File::open(const std::string& path) {
  int fd = ::open(path.c_str(), (open_for_reading_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info = {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<File> file(new File(fd, path));
  file->reading_only_ = open_for_reading_only;
  return file;
}

std::unique_ptr<File> File::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::unique_ptr<File>(new File(fd, path));
}

std::unique_ptr<File> File::create_fresh(const std::string& path, const File& like) {
  if (fault_plan.dead) return nullptr;
  if (seam_change(ChangeKind::kOther, [&] { return unlink(path.c_str()); }) != 0 &&
      errno != ENOENT) {
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like.mode_);
  if (fd < 0) return nullptr;
  std::unique_ptr<File> file(new File(fd, path));
  // The creation mask may have taken bits away, and a program run by another user (root)
  // would leave a file its owner could no longer write: the new file gets what it can of the
  // old one's. Neither is needed to go on.
  if (fchown(fd, like.owner_, like.group_) == 0) {
    file->owner_ = like.owner_;
    file->group_ = like.group_;
  }
  if (fchmod(fd, like.mode_) == 0) file->mode_ = like.mode_;
  return file;
}

bool File::refresh_size() {
  // The end's offset, not fstat: it is asked before every append, and fstat costs several
  // times as much. Reads and writes here are positioned, so the file offset plays no part.
  off_t end = lseek(fd_, 0, SEEK_END);
  if (end < 0) return false;
  size_ = end;
  return true;
}

bool File::rename_over(const std::string& target) {
  if (seam_change(ChangeKind::kRename, [&] { return rename(path_.c_str(), target.c_str()); }) !=
      0) {
    return false;
  }
  path_ = target;
  // The directory's entry has to reach the disk too, or after a power cut the name may still
  // lead to the old file. The rename itself is done, whatever this answers.
  sync_directory_of(target);
  return true;
}

bool File::sync_directory_of(const std::string& path) {
  std::string directory = path.substr(0, path.find_last_of('/') + 1);
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool File::remove_name() {
  return seam_change(ChangeKind::kOther, [&] { return unlink(path_.c_str()); }) == 0;
}

void File::unmap() const {
  if (map_ == nullptr) return;
  unguard_mapping(map_);
  munmap(const_cast<unsigned char*>(map_), map_length_);
  map_ = nullptr;
  map_length_ = 0;
  map_cut_ = 0;
  run_start_ = run_end_ = 0;
}

void File::map_for_reading() const {
  unmap();
  // As long as the file is now: another program may have cut it short since we last looked.
  struct stat info = {};
  if (fstat(fd_, &info) != 0) return;
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(size_, info.st_size));
  if (length == 0) return;
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) return;
  if (!guard_mapping(mapped, length, &map_cut_)) {
    munmap(mapped, length);
    return;
  }
  // An ordered walk visits records far apart, each on a page of its own: huge pages (read in
  // as such from the disk, or gathered later by the kernel) spare it most misses of the
  // translation buffer. The kernel's thread that gathers them holds the open file while it
  // scans; the close gives our lock up explicitly, so that this cannot keep it alive.
  madvise(mapped, length, MADV_HUGEPAGE);
  map_ = static_cast<const unsigned char*>(mapped);
  map_length_ = length;
}

const unsigned char* File::map_bytes(std::size_t length) const {
  // every page at once: the index check that follows an open reads them all
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, 0);
  return mapped == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(mapped);
}

void File::let_go_of_passed_pages(std::int64_t offset, std::size_t count) const {
  const auto at = static_cast<std::size_t>(offset);
  if (at != run_end_) run_start_ = at;
  run_end_ = at + count;
  if (run_end_ - run_start_ < 2 * kPassedPiece) return;
  std::size_t from = (run_start_ + kPieceAlignment - 1) & ~(kPieceAlignment - 1);
  std::size_t to = (run_start_ + kPassedPiece) & ~(kPieceAlignment - 1);
  if (to > from) madvise(const_cast<unsigned char*>(map_) + from, to - from, MADV_DONTNEED);
  run_start_ = to;
}

bool File::read_at(std::int64_t offset, void* bytes, std::size_t count) const {
  if (offset < 0 || offset + static_cast<std::int64_t>(count) > size_) return false;
  // Record-sized reads come from the mapping; long sequential runs are read directly, so that
  // a scan over a whole table does not keep all of it mapped in memory.
  bool small = count <= kMappedReadLimit;
  if (small && offset + count > map_length_) map_for_reading();
  if (small && offset + count <= map_length_) {
    std::memcpy(bytes, map_ + offset, count);
    let_go_of_passed_pages(offset, count);
    if (map_cut_ == 0) return true;
    // Another program cut the file short under the mapping: read from the file as it is now.
    unmap();
  }
  auto* out = static_cast<unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = pread(fd_, out + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool File::write_at(std::int64_t offset, const void* bytes, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = seam_pwrite(fd_, in + done, count - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      size_ = std::max(size_, offset + static_cast<std::int64_t>(done));
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  size_ = std::max(size_, offset + static_cast<std::int64_t>(count));
  return true;
}

void File::prefetch(std::int64_t offset, std::size_t count) const {
  constexpr std::size_t kCacheLine = 64;
  if (offset < 0 || count == 0 || static_cast<std::size_t>(offset) + count > map_length_) return;
  const unsigned char* first = map_ + offset;
  for (const unsigned char* at = first; at < first + count; at += kCacheLine) {
    __builtin_prefetch(at);
  }
  __builtin_prefetch(first + count - 1);
}

bool File::truncate(std::int64_t length) {
  if (seam_change(ChangeKind::kOther, [&] { return ftruncate(fd_, length); }) != 0) return false;
  size_ = length;
  if (map_length_ > static_cast<std::size_t>(length)) map_for_reading();
  return true;
}

bool File::sync() {
  return fdatasync(fd_) == 0;
}

bool File::lock_whole(bool wait) {
  if (locked_) return true;
  locked_ = set_lock(fd_, reading_only_ ? F_RDLCK : F_WRLCK, wait);
  if (locked_) lock_owner_ = getpid();
  return locked_;
}

}  // namespace cb
