// A dBASE III+ index file (.NDX): a B+-tree of 512-byte blocks.
//
//   block 0, the header   0 u32 root block   4 u32 block count (the next block to add)
//                         8 reserved   12 u16 key length (1-100, 8 for N and D keys)
//                         14 u16 keys per block (508 div group length)
//                         16 u16 key type (0 character, 1 numeric or date)
//                         18 u16 group length (key length + 8, rounded up to 4)
//                         23 unique flag (1)   24 key expression, NUL-ended
//   blocks 1 ...          0 u16 key count n, then n entries of group length bytes:
//                         +0 u32 left child (0 in a leaf)  +4 u32 record number (0 in a branch)
//                         +8 the key; a branch holds one more child pointer after entry n-1.
//
// A branch entry's key is the largest key under its child. Character keys are blank-padded
// bytes compared unsigned; numeric and date keys are little-endian doubles compared as numbers.
// Entries are kept in (key, record number) order. The tree has no sibling or parent links, so a
// cursor is the path from the root.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clubbook/store/file.h"
#include "clubbook/store/unfilled_bytes.h"

namespace cb {

constexpr int kNdxBlockSize = 512;
constexpr int kNdxMaxKeyLength = 100;

// The offsets of the table above: of the header block,
constexpr int kNdxRootAt = 0;
constexpr int kNdxBlockCountAt = 4;
constexpr int kNdxKeyLengthAt = 12;
constexpr int kNdxKeysPerBlockAt = 14;
constexpr int kNdxKeyTypeAt = 16;
constexpr int kNdxGroupLengthAt = 18;
constexpr int kNdxUniqueAt = 23;
constexpr int kNdxExpressionAt = 24;
// of a node block (its key count, then the entries),
constexpr int kNdxKeyCountAt = 0;
constexpr int kNdxFirstEntryAt = 4;
// and within an entry.
constexpr int kNdxEntryChildAt = 0;
constexpr int kNdxEntryRecordAt = 4;
constexpr int kNdxEntryKeyAt = 8;
constexpr int kNdxMaxDepth = 32;
// How far ahead of an ordered walk its records are asked for: far enough that the memory's
// latency is hidden behind the work on the records between.
constexpr int kNdxReadAhead = 16;
// Within a leaf the records are asked for this many at a time: with small pages each is a miss
// of the translation buffer, and misses asked for together are waited for together.
constexpr int kNdxReadAheadBatch = 4;

struct NdxHeader {
  std::uint32_t root = 0;
  std::uint32_t block_count = 0;
  int key_length = 0;
  int keys_per_block = 0;
  int key_type = 0;  // 0 character, 1 numeric or date
  int group_length = 0;
  bool unique = false;
  std::string expression;
};

// The group length and keys per block that go with a key length.
int ndx_group_length(int key_length);
int ndx_keys_per_block(int key_length);
// The order of numeric keys: by value, with every NaN (a key expression dividing by zero, or
// the bytes of a damaged file) equal to the others and above every number, so that sorting,
// the tree and its check agree on one order.
// Inline: a rebuild's sort calls it for every comparison.
inline int ndx_number_order(double a, double b) {
  bool a_nan = a != a;
  bool b_nan = b != b;
  if (a_nan || b_nan) return static_cast<int>(a_nan) - static_cast<int>(b_nan);
  return a < b ? -1 : (a > b ? 1 : 0);
}
// The 512 bytes of a header block.
std::vector<unsigned char> ndx_header_block(const NdxHeader& header);

// The path of (block, entry) steps from the root to a leaf entry, held in place: no deeper
// than the depth limit (a step past it is not taken), so a walk copies and keeps a path
// without allocating.
class NdxPath {
 public:
  using Step = std::pair<std::uint32_t, int>;
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  void emplace_back(std::uint32_t block, int entry) {
    if (size_ < kNdxMaxDepth) steps_[size_++] = {block, entry};
  }
  void pop_back() { size_ -= size_ > 0 ? 1 : 0; }
  Step& back() { return steps_[size_ - 1]; }
  const Step& back() const { return steps_[size_ - 1]; }
  Step& operator[](std::size_t i) { return steps_[i]; }
  const Step& operator[](std::size_t i) const { return steps_[i]; }

 private:
  std::array<Step, kNdxMaxDepth> steps_{};
  std::size_t size_ = 0;
};

// A position in the tree.
struct NdxCursor {
  NdxPath path;
  bool valid() const { return !path.empty(); }
};

// One (key, record number) entry as a sorted run of a rebuild holds it.
struct NdxEntryView {
  std::uint32_t record;
  const unsigned char* key;
};

class NdxIndex {
 public:
  // Opens and checks an index file. Reports 120, 140 or 320 (with display_name), null on failure.
  // A file opened for reading only is mapped, not read: a command that reads a few entries
  // does not pay for a copy of the whole file.
  static std::unique_ptr<NdxIndex> open(const std::string& path, const std::string& display_name);
  // Opens an index file to be rebuilt whatever its bytes hold: one that open() refuses for
  // them (too short, unreadable, a header no index has) is reported as open() reports it and
  // comes back unreadable() and damaged, with no tree, until take_key gives it a key and a
  // rebuild writes the whole file. Null (and 120) only when the file cannot be opened.
  static std::unique_ptr<NdxIndex> open_for_rebuild(const std::string& path,
                                                    const std::string& display_name);
  ~NdxIndex();
  NdxIndex(const NdxIndex&) = delete;
  NdxIndex& operator=(const NdxIndex&) = delete;
  // Walks the whole tree once; one that cannot be walked, or whose entries cannot be those of
  // a table of table_records records (an entry names a later record, or an index that holds
  // every record's key has another number of entries), is reported as 140 and marked damaged
  // (it stays open, so that a reindex can rebuild it).
  void check_tree(long table_records);
  // The whole-file lock against other programs (see File::lock_whole); a rebuild keeps it.
  bool lock(bool wait) { return file_->lock_whole(wait); }

  const NdxHeader& header() const { return header_; }
  const std::string& name() const { return name_; }
  const File& file() const { return *file_; }
  int key_length() const { return header_.key_length; }
  bool numeric() const { return header_.key_type == 1; }
  // Changes with every change of the tree; a cursor taken under another value is stale.
  std::uint64_t version() const { return version_; }

  // Compares a stored key with a sought one of sought_length bytes (a shorter character key
  // compares only its bytes).
  int compare(const unsigned char* stored, const unsigned char* sought, int sought_length) const;

  // Places the cursor on the first entry whose key is not below the sought key; false (and an
  // invalid cursor) when every key is smaller. A damaged tree is reported (140).
  bool seek(const unsigned char* key, int length, NdxCursor* cursor) const;
  bool first(NdxCursor* cursor) const;
  bool last(NdxCursor* cursor) const;
  // Moves one entry on or back; false at either end (the cursor then stays where it was).
  // Inline, with the step out of a leaf out of line: an ordered walk takes one per record.
  bool next(NdxCursor* cursor) const {
    if (!cursor->valid()) return false;
    auto& [leaf, pos] = cursor->path.back();
    if (pos + 1 < count(block(leaf))) {
      ++pos;
      return true;
    }
    return next_leaf(cursor);
  }
  bool previous(NdxCursor* cursor) const;
  std::uint32_t record(const NdxCursor& cursor) const {
    const auto& [number, i] = cursor.path.back();
    return entry_record(block(number), i);
  }
  // The records a walk forward from the cursor reads next but kNdxReadAhead - 1 more: at every
  // kNdxReadAheadBatch-th entry of a leaf, the ones kNdxReadAhead entries on and the batch after
  // it in the same leaf, else, at the first entry of the leaf that sees past its end, the first
  // kNdxReadAhead of the next leaf. Taken one call after another along a walk, every record is
  // named once, about that many entries before it is read. The count placed in out (which holds
  // kNdxReadAhead).
  int records_ahead(const NdxCursor& cursor, std::uint32_t* out) const {
    const auto& [number, i] = cursor.path.back();
    const unsigned char* b = block(number);
    const int n = count(b);
    if (i + kNdxReadAhead < n) {
      if (i % kNdxReadAheadBatch != 0) return 0;
      int found = 0;
      for (int j = i + kNdxReadAhead; j < n && found < kNdxReadAheadBatch; ++j) {
        out[found++] = entry_record(b, j);
      }
      return found;
    }
    return records_ahead_of_next_leaf(cursor, out);
  }
  const unsigned char* key(const NdxCursor& cursor) const;
  // One step of a walk forward as next(), record() and records_ahead() take it, the leaf found
  // once: false at the end (the cursor then stays where it was); else the record the cursor
  // moves to, and the records to ask for ahead in ahead (which holds kNdxReadAhead) with their
  // count. Inline within a leaf: an ordered walk takes one for every record.
  bool step(NdxCursor* cursor, std::uint32_t* record, std::uint32_t* ahead,
            int* ahead_count) const {
    if (!cursor->valid()) return false;
    auto& [leaf, pos] = cursor->path.back();
    const unsigned char* b = block(leaf);
    const int n = count(b);
    if (pos + 1 >= n) return step_into_next_leaf(cursor, record, ahead, ahead_count);
    const int i = ++pos;
    *record = entry_record(b, i);
    *ahead_count = 0;
    if (i + kNdxReadAhead < n) {
      if (i % kNdxReadAheadBatch != 0) return true;
      for (int j = i + kNdxReadAhead; j < n && *ahead_count < kNdxReadAheadBatch; ++j) {
        ahead[(*ahead_count)++] = entry_record(b, j);
      }
    } else if (i == (n > kNdxReadAhead ? n - kNdxReadAhead : 0)) {
      *ahead_count = records_ahead_of_next_leaf(*cursor, ahead);
    }
    return true;
  }

  // The entry (key, record); false when it is not there.
  bool find(const unsigned char* key, std::uint32_t record, NdxCursor* cursor) const;
  // Whether some entry other than the record's own holds the key.
  bool holds_key(const unsigned char* key, std::uint32_t except_record) const;

  // Adds or removes one entry and writes the changed blocks. Report 160 (140 on a damaged tree).
  bool insert(const unsigned char* key, std::uint32_t record);
  // insert without the write: the changed blocks are written by write_pending (or dropped by
  // drop_unwritten), so that a run of inserts writes each block once. Reports 140.
  bool insert_unwritten(const unsigned char* key, std::uint32_t record);
  // Gives up the changes not yet written: the tree is read again from the file. Reports 140.
  bool drop_unwritten();
  // Whether the tree may hold an entry of the record: false for a record above every one the
  // tree has held since it was checked or built.
  bool may_hold_record(std::uint32_t record) const { return record <= highest_record_; }
  bool remove(const unsigned char* key, std::uint32_t record);
  // Rebuilds the whole file from count entries already in (key, record) order.
  bool rebuild(std::size_t count, const std::function<NdxEntryView(std::size_t)>& entry);
  // Gives the index another key (key_type 0 character, 1 numeric or date). The tree in the file
  // was built with the old key, so the index is damaged until a rebuild, and nothing is written
  // to the file before that rebuild writes it whole with the new header.
  void take_key(const std::string& expression, int key_type, int key_length);

  // Structural check for tests and the checker: every problem found, as text.
  std::vector<std::string> check_structure() const;
  // Writes the blocks (and header) that an earlier change could not write; reports 160.
  bool write_pending();
  // Writes what is pending, then asks the system to put the file on disk. No report.
  bool sync();
  // Whether the tree cannot be walked (found by check_tree, or when a walk met a block that
  // cannot be; reported as 140): every walk, seek and change then fails with 140 until a
  // rebuild.
  bool damaged() const { return damaged_; }
  // Whether open_for_rebuild found no usable header: the file's bytes say nothing of its key.
  bool unreadable() const { return unreadable_; }
  // Marks the tree damaged (140 on every use until a rebuild), as when a check finds it so.
  void mark_damaged() { damaged_ = true; }

 private:
  struct Node;
  NdxIndex() = default;
  int read_image();
  static constexpr int kNodeHeader = kNdxFirstEntryAt;
  // The file's bytes: the mapping of a file opened for reading only, else the image.
  const unsigned char* bytes() const { return mapped_ != nullptr ? mapped_ : image_.data(); }
  // The block's bytes; null for the header block and blocks past the end.
  const unsigned char* block(std::uint32_t number) const {
    if (number == 0 || number >= blocks_in_image()) return nullptr;
    return bytes() + static_cast<std::size_t>(number) * kNdxBlockSize;
  }
  // Maps the whole file (its length a whole number of blocks) for reading; false when it
  // cannot be mapped and guarded, and is to be read instead.
  bool map_file(std::size_t length);
  // Before a change: the mapping becomes an image of its own.
  void own_image();
  void unmap_file();
  // Another program cut the mapped file short under us: a read of the lost end gave zeros.
  bool mapping_cut() const { return mapped_ != nullptr && mapped_cut_ != 0; }
  bool is_leaf(const unsigned char* b) const;
  // The block's key count, at most what a block holds.
  int count(const unsigned char* b) const {
    int n = b[kNdxKeyCountAt] | (b[kNdxKeyCountAt + 1] << 8);
    return n < capacity_ ? n : capacity_;
  }
  std::uint32_t entry_record(const unsigned char* b, int i) const {
    std::uint32_t record;
    std::memcpy(&record, b + kNodeHeader + i * header_.group_length + kNdxEntryRecordAt,
                sizeof record);
    return record;  // little-endian on every host this runs on
  }
  std::uint32_t child(const unsigned char* b, int i) const;
  bool next_leaf(NdxCursor* cursor) const;
  int records_ahead_of_next_leaf(const NdxCursor& cursor, std::uint32_t* out) const;
  bool step_into_next_leaf(NdxCursor* cursor, std::uint32_t* record, std::uint32_t* ahead,
                           int* ahead_count) const;
  bool descend(std::uint32_t from, NdxCursor* cursor, bool to_last) const;
  void end_position(NdxCursor* cursor) const;
  std::uint32_t blocks_in_image() const {
    std::size_t length = mapped_ != nullptr ? mapped_length_ : image_.size();
    return static_cast<std::uint32_t>(length / kNdxBlockSize);
  }
  Node read_node(std::uint32_t number) const;
  void store_node(std::uint32_t number, const Node& node);
  std::uint32_t new_block();
  std::string max_key(std::uint32_t number) const;
  void fix_high_keys(const std::vector<std::uint32_t>& branches,
                     const std::vector<std::uint32_t>& changed);
  // For a branch left with one child: a full neighbour under the same parent lends it a child
  // (true), or the neighbour takes the lone child (false: the lone node is to leave its parent).
  bool neighbour_is_branch(const Node& parent, std::size_t at) const;
  bool take_from_full_neighbour(std::uint32_t number, Node* lone, const Node& parent,
                                std::size_t at, std::vector<std::uint32_t>* branches);
  bool write_changes();
  bool write_dirty_blocks();
  bool insert_position(const unsigned char* key, std::uint32_t record, NdxCursor* cursor) const;
  bool position_after_equal_keys(const unsigned char* key, NdxCursor* cursor) const;
  void check_node(std::uint32_t number, int depth, int* leaf_depth, std::vector<bool>* seen,
                  std::vector<std::string>* problems) const;
  // What a walk over the whole tree found in its leaves.
  struct LeafTally {
    std::uint64_t entries = 0;
    std::uint32_t highest_record = 0;
    std::vector<std::uint64_t> records_seen;  // a bit for each record of the table
    std::uint64_t seen_twice = 0;             // not 0 once a record was seen again
    // Marks the record seen (a second sight is kept in seen_twice, without a branch); false
    // when it lies past the table's records.
    bool sight(std::uint32_t record) {
      std::size_t word = record / 64;
      std::uint64_t bit = std::uint64_t{1} << (record % 64);
      if (word >= records_seen.size()) return false;
      seen_twice |= records_seen[word] & bit;
      records_seen[word] |= bit;
      return true;
    }
  };
  bool tree_is_sound(LeafTally* tally) const;
  bool replace_file();

  std::unique_ptr<File> file_;
  std::string name_;
  NdxHeader header_;
  UnfilledBytes image_;  // the whole file, block 0 included (unless it is mapped)
  const unsigned char* mapped_ = nullptr;
  std::size_t mapped_length_ = 0;
  volatile std::sig_atomic_t mapped_cut_ = 0;
  int capacity_ = 0;  // entries a node may hold
  std::vector<std::uint32_t> dirty_;
  bool header_dirty_ = false;
  bool replacement_pending_ = false;  // a rebuilt tree whose file is not yet in place
  std::uint64_t version_ = 1;
  // No entry names a record above it (the largest value until the tree was walked or built).
  std::uint32_t highest_record_ = UINT32_MAX;
  mutable bool damaged_ = false;
  bool unreadable_ = false;
};

}  // namespace cb
