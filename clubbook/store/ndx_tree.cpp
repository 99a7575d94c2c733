#include "clubbook/store/ndx_tree.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/mapping_guard.h"

namespace cb {
namespace {

std::uint32_t get_u32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
int get_u16(const unsigned char* p) {
  return p[0] | (p[1] << 8);
}
void put_u32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_u16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
double get_double(const unsigned char* p) {
  double value;
  std::memcpy(&value, p, sizeof value);  // little-endian on every host this runs on
  return value;
}

constexpr int kPointerSize = 4;
// Added to an index's file name for the new file a rebuild writes beside it.
constexpr const char* kReplacementSuffix = ".new";

// Where a rebuilt index file goes: the index's own path, or, when that is a symbolic link,
// the file it leads to, so that the link stays a link.
std::string replacement_target(const std::string& path) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string target(real);
  std::free(real);
  return target;
}

}  // namespace

// A node decoded for changing: a leaf holds (record, key) pairs; a branch holds its keys and
// one child more than keys.
struct NdxIndex::Node {
  bool leaf = true;
  std::vector<std::uint32_t> child;
  std::vector<std::uint32_t> rec;
  std::vector<std::string> key;
  std::size_t size() const { return key.size(); }
};

int ndx_group_length(int key_length) {
  return ((key_length + kNdxEntryKeyAt + 3) / 4) * 4;
}
int ndx_keys_per_block(int key_length) {
  return (kNdxBlockSize - kNdxFirstEntryAt) / ndx_group_length(key_length);
}

std::vector<unsigned char> ndx_header_block(const NdxHeader& header) {
  std::vector<unsigned char> block(kNdxBlockSize, 0);
  put_u32(&block[kNdxRootAt], header.root);
  put_u32(&block[kNdxBlockCountAt], header.block_count);
  put_u16(&block[kNdxKeyLengthAt], header.key_length);
  put_u16(&block[kNdxKeysPerBlockAt], header.keys_per_block);
  put_u16(&block[kNdxKeyTypeAt], header.key_type);
  put_u16(&block[kNdxGroupLengthAt], header.group_length);
  block[kNdxUniqueAt] = header.unique ? 1 : 0;
  std::size_t length =
      std::min<std::size_t>(header.expression.size(), kNdxBlockSize - kNdxExpressionAt - 1);
  std::memcpy(&block[kNdxExpressionAt], header.expression.data(), length);
  return block;
}

std::unique_ptr<NdxIndex> NdxIndex::open(const std::string& path, const std::string& display_name) {
  std::unique_ptr<NdxIndex> index = open_for_rebuild(path, display_name);
  if (index == nullptr || index->unreadable_) return nullptr;
  return index;
}

std::unique_ptr<NdxIndex> NdxIndex::open_for_rebuild(const std::string& path,
                                                     const std::string& display_name) {
  std::unique_ptr<NdxIndex> index(new NdxIndex());
  index->name_ = display_name;
  index->file_ = File::open(path);
  if (!index->file_) {
    report_index_error(120, {display_name});
    return nullptr;
  }
  if (int error = index->read_image(); error != 0) {
    report_index_error(error, {display_name});
    // Nothing of the file is used: it holds no tree until a rebuild writes one.
    index->header_ = NdxHeader{};
    index->unmap_file();
    index->image_.assign(kNdxBlockSize, 0);
    index->capacity_ = 0;
    index->header_dirty_ = false;
    index->unreadable_ = true;
    index->damaged_ = true;
  }
  return index;
}

// The whole file into the image, its header checked; 0, or the error to report: 140 for a
// file too short for a header or one that cannot be read, 320 for a header no index has.
int NdxIndex::read_image() {
  std::int64_t size = file_->size();
  if (size < kNdxBlockSize) return 140;
  std::size_t file_blocks = static_cast<std::size_t>((size + kNdxBlockSize - 1) / kNdxBlockSize);
  bool mapped = file_->reading_only() && size % kNdxBlockSize == 0 &&
                map_file(static_cast<std::size_t>(size));
  if (!mapped) {
    // Read whole at once: the bytes are not set before, and only a part block at the end is
    // filled up with zeros.
    image_.resize(file_blocks * kNdxBlockSize);
    ask_for_huge_pages(image_);
    if (!file_->read_at(0, image_.data(), static_cast<std::size_t>(size))) return 140;
    std::fill(image_.begin() + size, image_.end(), 0);
  }
  const unsigned char* h = bytes();
  NdxHeader& header = header_;
  header.root = get_u32(h + kNdxRootAt);
  header.block_count = get_u32(h + kNdxBlockCountAt);
  header.key_length = get_u16(h + kNdxKeyLengthAt);
  header.keys_per_block = get_u16(h + kNdxKeysPerBlockAt);
  header.key_type = get_u16(h + kNdxKeyTypeAt);
  header.group_length = get_u16(h + kNdxGroupLengthAt);
  header.unique = h[kNdxUniqueAt] == 1;
  header.expression.assign(reinterpret_cast<const char*>(h + kNdxExpressionAt),
                           strnlen(reinterpret_cast<const char*>(h + kNdxExpressionAt),
                                   kNdxBlockSize - kNdxExpressionAt));
  // The expression ends with its NUL inside the header block: one that fills the block could
  // not be written back whole with the header.
  bool sound =
      header.expression.size() < static_cast<std::size_t>(kNdxBlockSize - 24) &&
      header.key_length >= 1 && header.key_length <= kNdxMaxKeyLength &&
      header.group_length >= header.key_length + kNdxEntryKeyAt && header.keys_per_block >= 4 &&
      header.keys_per_block <= 50 &&
      kNodeHeader + header.keys_per_block * header.group_length + kPointerSize <= kNdxBlockSize &&
      (header.key_type == 0 || (header.key_type == 1 && header.key_length == 8));
  if (sound) {
    // The file's length, not the header's block count, says which blocks there are (the two
    // agree in every sound file; the header is put right at the next change).
    header_dirty_ = header.block_count != file_blocks;
    header.block_count = static_cast<std::uint32_t>(file_blocks);
    sound = header.root >= 1 && header.root < file_blocks;
  }
  if (!sound) return 320;
  capacity_ = header.keys_per_block;
  return 0;
}

NdxIndex::~NdxIndex() {
  unmap_file();
}

bool NdxIndex::map_file(std::size_t length) {
  const unsigned char* mapped = file_->map_bytes(length);
  if (mapped == nullptr) return false;
  if (!guard_mapping(mapped, length, &mapped_cut_)) {
    munmap(const_cast<unsigned char*>(mapped), length);
    return false;
  }
  mapped_ = mapped;
  mapped_length_ = length;
  return true;
}

void NdxIndex::unmap_file() {
  if (mapped_ == nullptr) return;
  unguard_mapping(mapped_);
  munmap(const_cast<unsigned char*>(mapped_), mapped_length_);
  mapped_ = nullptr;
  mapped_length_ = 0;
}

void NdxIndex::own_image() {
  if (mapped_ == nullptr) return;
  image_.resize(mapped_length_);
  std::memcpy(image_.data(), mapped_, mapped_length_);
  unmap_file();
}

void NdxIndex::check_tree(long table_records) {
  LeafTally tally;
  tally.records_seen.assign(static_cast<std::size_t>(table_records) / 64 + 1, 0);
  bool sound = tree_is_sound(&tally) && !mapping_cut();
  // The walk touched every page of a mapped file: they go again (staying in the page cache),
  // and the blocks a command reads come back as it reads them.
  if (mapped_ != nullptr)
    madvise(const_cast<unsigned char*>(mapped_), mapped_length_, MADV_DONTNEED);
  if (sound && static_cast<long>(tally.highest_record) <= table_records &&
      (header_.unique || tally.entries == static_cast<std::uint64_t>(table_records))) {
    highest_record_ = tally.highest_record;
    return;
  }
  report_index_error(140, {name_});
  damaged_ = true;
}

// Every block reached lies in the file, is reached once, no deeper than the depth limit, and
// holds no more keys than a block can; every leaf entry names a record, one of the table's
// and no record twice (a bit for each, no record read: with as many entries as records, every
// record is then indexed exactly once); the leaf keys run in order, and none is above the
// branch key of the child it lies under (a seek would miss it).
// Blocks are visited in key order with an explicit stack, so the check takes the file's
// length in time and the tree's depth in memory.
bool NdxIndex::tree_is_sound(LeafTally* tally) const {
  struct Visit {
    std::uint32_t number;
    int depth;
    const unsigned char* high;  // the branch key above, null on the right edge
  };
  const int g = header_.group_length;
  const bool numeric_keys = numeric();
  const auto key_length = static_cast<std::size_t>(header_.key_length);
  // compare, inline: the check runs it for every entry of every index at open
  auto key_order = [&](const unsigned char* a, const unsigned char* b) {
    return numeric_keys ? ndx_number_order(get_double(a), get_double(b))
                        : std::memcmp(a, b, key_length);
  };
  std::vector<bool> seen(blocks_in_image(), false);
  std::vector<Visit> stack = {{header_.root, 0, nullptr}};
  const unsigned char* previous = nullptr;
  while (!stack.empty()) {
    Visit visit = stack.back();
    stack.pop_back();
    const unsigned char* b = block(visit.number);
    if (b == nullptr || seen[visit.number] || visit.depth >= kNdxMaxDepth ||
        get_u16(b + kNdxKeyCountAt) > capacity_) {
      return false;
    }
    seen[visit.number] = true;
    const int n = count(b);
    if (!is_leaf(b)) {
      for (int i = n; i >= 0; --i) {  // the leftmost child on top
        stack.push_back({child(b, i), visit.depth + 1,
                         i < n ? b + kNodeHeader + i * g + kNdxEntryKeyAt : visit.high});
      }
      continue;
    }
    // Keys in order up to the last, and the last not above the branch key, put every key of
    // the leaf under it: the order is transitive (NaN keys equal among themselves).
    for (int i = 0; i < n; ++i) {
      const unsigned char* entry = b + kNodeHeader + i * g;
      const unsigned char* key = entry + kNdxEntryKeyAt;
      const std::uint32_t record = get_u32(entry + kNdxEntryRecordAt);
      if (record == 0 || (previous != nullptr && key_order(previous, key) > 0)) return false;
      previous = key;
      tally->highest_record = std::max(tally->highest_record, record);
      if (!tally->sight(record)) return false;
    }
    if (tally->seen_twice != 0) return false;
    if (n > 0 && visit.high != nullptr && key_order(previous, visit.high) > 0) return false;
    tally->entries += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool NdxIndex::is_leaf(const unsigned char* b) const {
  return get_u32(b + kNodeHeader) == 0;
}

std::uint32_t NdxIndex::child(const unsigned char* b, int i) const {
  return get_u32(b + kNodeHeader + i * header_.group_length);
}

int NdxIndex::records_ahead_of_next_leaf(const NdxCursor& cursor, std::uint32_t* out) const {
  const auto& [number, i] = cursor.path.back();
  int n = count(block(number));
  if (i != std::max(0, n - kNdxReadAhead)) return 0;
  NdxCursor after = cursor;
  after.path.back().second = n - 1;
  if (!next(&after)) return 0;
  const auto& [leaf, first] = after.path.back();
  const unsigned char* l = block(leaf);
  int found = 0;
  for (int j = first; j < count(l) && found < kNdxReadAhead; ++j) {
    out[found++] = get_u32(l + kNodeHeader + j * header_.group_length + kNdxEntryRecordAt);
  }
  return found;
}

bool NdxIndex::step_into_next_leaf(NdxCursor* cursor, std::uint32_t* record, std::uint32_t* ahead,
                                   int* ahead_count) const {
  if (!next_leaf(cursor)) return false;
  *record = this->record(*cursor);
  *ahead_count = records_ahead(*cursor, ahead);
  return true;
}

const unsigned char* NdxIndex::key(const NdxCursor& cursor) const {
  const auto& [number, i] = cursor.path.back();
  return block(number) + kNodeHeader + i * header_.group_length + kNdxEntryKeyAt;
}

int NdxIndex::compare(const unsigned char* stored, const unsigned char* sought,
                      int sought_length) const {
  if (numeric()) {
    return ndx_number_order(get_double(stored), get_double(sought));
  }
  return std::memcmp(stored, sought, std::min(sought_length, header_.key_length));
}

bool NdxIndex::descend(std::uint32_t from, NdxCursor* cursor, bool to_last) const {
  std::uint32_t number = from;
  while (true) {
    const unsigned char* b = block(number);
    if (damaged_ || b == nullptr || cursor->path.size() >= kNdxMaxDepth || mapping_cut()) {
      report_index_error(140, {name_});
      damaged_ = true;
      cursor->path.clear();
      return false;
    }
    int n = count(b);
    if (is_leaf(b)) {
      cursor->path.emplace_back(number, to_last ? std::max(0, n - 1) : 0);
      return true;
    }
    int i = to_last ? n : 0;
    cursor->path.emplace_back(number, i);
    number = child(b, i);
  }
}

// From the last entry of a leaf to the first of the next leaf that has entries.
bool NdxIndex::next_leaf(NdxCursor* cursor) const {
  auto saved = cursor->path;
  while (true) {
    cursor->path.pop_back();
    if (cursor->path.empty()) break;
    auto& [number, i] = cursor->path.back();
    const unsigned char* b = block(number);
    if (i < count(b)) {
      ++i;
      if (!descend(child(b, i), cursor, false)) break;
      if (count(block(cursor->path.back().first)) > 0) return true;
    }
  }
  cursor->path = saved;
  return false;
}

bool NdxIndex::previous(NdxCursor* cursor) const {
  if (!cursor->valid()) return false;
  auto& pos = cursor->path.back().second;
  if (pos > 0) {
    --pos;
    return true;
  }
  auto saved = cursor->path;
  while (true) {
    cursor->path.pop_back();
    if (cursor->path.empty()) break;
    auto& [number, i] = cursor->path.back();
    const unsigned char* b = block(number);
    if (i > 0) {
      --i;
      if (!descend(child(b, i), cursor, true)) break;
      if (count(block(cursor->path.back().first)) > 0) return true;
    }
  }
  cursor->path = saved;
  return false;
}

bool NdxIndex::first(NdxCursor* cursor) const {
  cursor->path.clear();
  if (!descend(header_.root, cursor, false)) return false;
  if (count(block(cursor->path.back().first)) > 0) return true;
  if (next(cursor)) return true;
  cursor->path.clear();
  return false;
}

bool NdxIndex::last(NdxCursor* cursor) const {
  cursor->path.clear();
  if (!descend(header_.root, cursor, true)) return false;
  if (count(block(cursor->path.back().first)) > 0) return true;
  if (previous(cursor)) return true;
  cursor->path.clear();
  return false;
}

bool NdxIndex::seek(const unsigned char* sought, int length, NdxCursor* cursor) const {
  cursor->path.clear();
  std::uint32_t number = header_.root;
  const int g = header_.group_length;
  while (true) {
    const unsigned char* b = block(number);
    if (damaged_ || b == nullptr || cursor->path.size() >= kNdxMaxDepth || mapping_cut()) {
      report_index_error(140, {name_});
      damaged_ = true;
      cursor->path.clear();
      return false;
    }
    int n = count(b);
    // The first entry whose key is not below the sought key.
    int low = 0, high = n;
    while (low < high) {
      int mid = (low + high) / 2;
      if (compare(b + kNodeHeader + mid * g + kNdxEntryKeyAt, sought, length) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (!is_leaf(b)) {
      cursor->path.emplace_back(number, low);
      number = child(b, low);
      continue;
    }
    if (low < n) {
      cursor->path.emplace_back(number, low);
      return true;
    }
    // Only past the last key of the tree, or below a branch key that is too high.
    cursor->path.emplace_back(number, std::max(0, n - 1));
    while (next(cursor)) {
      if (compare(key(*cursor), sought, length) >= 0) return true;
    }
    cursor->path.clear();
    return false;
  }
}

bool NdxIndex::find(const unsigned char* sought, std::uint32_t rec, NdxCursor* cursor) const {
  if (!seek(sought, header_.key_length, cursor)) return false;
  do {
    if (compare(key(*cursor), sought, header_.key_length) != 0) break;
    if (record(*cursor) == rec) return true;
  } while (next(cursor));
  cursor->path.clear();
  return false;
}

bool NdxIndex::holds_key(const unsigned char* sought, std::uint32_t except_record) const {
  NdxCursor cursor;
  if (!seek(sought, header_.key_length, &cursor)) return false;
  do {
    if (compare(key(cursor), sought, header_.key_length) != 0) return false;
    if (record(cursor) != except_record) return true;
  } while (next(&cursor));
  return false;
}

void NdxIndex::end_position(NdxCursor* cursor) const {
  cursor->path.clear();
  if (!descend(header_.root, cursor, true)) return;
  cursor->path.back().second = count(block(cursor->path.back().first));
}

// The place after the last entry whose key is not above the sought one: where an entry goes
// whose record is above every record the tree holds. Branch keys are the largest keys under
// their children, so one descent finds it, however many entries share the key.
bool NdxIndex::position_after_equal_keys(const unsigned char* sought, NdxCursor* cursor) const {
  cursor->path.clear();
  std::uint32_t number = header_.root;
  const int g = header_.group_length;
  while (true) {
    const unsigned char* b = block(number);
    if (damaged_ || b == nullptr || cursor->path.size() >= kNdxMaxDepth) {
      report_index_error(140, {name_});
      damaged_ = true;
      cursor->path.clear();
      return false;
    }
    int low = 0, high = count(b);
    while (low < high) {
      int mid = (low + high) / 2;
      if (compare(b + kNodeHeader + mid * g + kNdxEntryKeyAt, sought, header_.key_length) <= 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    cursor->path.emplace_back(number, low);
    if (is_leaf(b)) return true;
    number = child(b, low);
  }
}

bool NdxIndex::insert_position(const unsigned char* sought, std::uint32_t rec,
                               NdxCursor* cursor) const {
  if (!may_hold_record(rec)) return position_after_equal_keys(sought, cursor);
  if (!seek(sought, header_.key_length, cursor)) {
    if (damaged_) return false;  // reported by the seek
    end_position(cursor);
    return cursor->valid();
  }
  while (compare(key(*cursor), sought, header_.key_length) == 0 && record(*cursor) < rec) {
    if (!next(cursor)) {
      ++cursor->path.back().second;
      break;
    }
  }
  return true;
}

NdxIndex::Node NdxIndex::read_node(std::uint32_t number) const {
  Node node;
  const unsigned char* b = block(number);
  int n = count(b);
  const int g = header_.group_length;
  node.leaf = is_leaf(b);
  for (int i = 0; i < n; ++i) {
    const unsigned char* e = b + kNodeHeader + i * g;
    if (node.leaf) {
      node.rec.push_back(get_u32(e + kNdxEntryRecordAt));
    } else {
      node.child.push_back(get_u32(e + kNdxEntryChildAt));
    }
    node.key.emplace_back(reinterpret_cast<const char*>(e + kNdxEntryKeyAt), header_.key_length);
  }
  if (!node.leaf) node.child.push_back(child(b, n));
  return node;
}

void NdxIndex::store_node(std::uint32_t number, const Node& node) {
  own_image();
  unsigned char* b = image_.data() + static_cast<std::size_t>(number) * kNdxBlockSize;
  std::memset(b, 0, kNdxBlockSize);
  const int g = header_.group_length;
  put_u16(b + kNdxKeyCountAt, static_cast<int>(node.size()));
  for (std::size_t i = 0; i < node.size(); ++i) {
    unsigned char* e = b + kNodeHeader + i * g;
    if (node.leaf) {
      put_u32(e + kNdxEntryRecordAt, node.rec[i]);
    } else {
      put_u32(e + kNdxEntryChildAt, node.child[i]);
    }
    std::memcpy(e + kNdxEntryKeyAt, node.key[i].data(), header_.key_length);
  }
  if (!node.leaf) put_u32(b + kNodeHeader + node.size() * g, node.child.back());
  if (dirty_.empty() || dirty_.back() != number) dirty_.push_back(number);
}

std::uint32_t NdxIndex::new_block() {
  own_image();
  std::uint32_t number = header_.block_count;
  image_.resize((static_cast<std::size_t>(number) + 1) * kNdxBlockSize, 0);
  header_.block_count = number + 1;
  header_dirty_ = true;
  return number;
}

std::string NdxIndex::max_key(std::uint32_t number) const {
  NdxCursor cursor;
  if (!descend(number, &cursor, true)) return {};
  const unsigned char* b = block(cursor.path.back().first);
  if (count(b) == 0) return {};
  return std::string(reinterpret_cast<const char*>(key(cursor)), header_.key_length);
}

// Puts right the keys of the branches whose children changed (every one when changed is
// empty): the key of a child that did not change is its largest already.
void NdxIndex::fix_high_keys(const std::vector<std::uint32_t>& branches,
                             const std::vector<std::uint32_t>& changed) {
  auto was_changed = [&](std::uint32_t number) {
    return changed.empty() || std::find(changed.begin(), changed.end(), number) != changed.end();
  };
  for (std::uint32_t number : branches) {
    const unsigned char* b = block(number);
    if (b == nullptr || is_leaf(b)) continue;
    Node node = read_node(number);
    bool fixed = false;
    for (std::size_t i = 0; i < node.size(); ++i) {
      if (!was_changed(node.child[i])) continue;
      std::string high = max_key(node.child[i]);
      if (!high.empty() && high != node.key[i]) {
        node.key[i] = high;
        fixed = true;
      }
    }
    if (fixed) store_node(number, node);
  }
}

bool NdxIndex::write_changes() {
  ++version_;
  if (!write_dirty_blocks()) {
    report_index_error(160, {name_});
    return false;
  }
  return true;
}

bool NdxIndex::write_pending() {
  if (dirty_.empty() && !header_dirty_ && !replacement_pending_) return true;
  return write_changes();
}

bool NdxIndex::drop_unwritten() {
  ++version_;
  dirty_.clear();
  unmap_file();  // read again into the image
  const std::int64_t size = file_->size();
  const auto file_blocks = static_cast<std::size_t>((size + kNdxBlockSize - 1) / kNdxBlockSize);
  image_.resize(file_blocks * kNdxBlockSize);
  if (replacement_pending_ || size < kNdxBlockSize ||
      !file_->read_at(0, image_.data(), static_cast<std::size_t>(size))) {
    report_index_error(140, {name_});
    damaged_ = true;
    return false;
  }
  std::fill(image_.begin() + size, image_.end(), 0);
  header_.root = get_u32(image_.data() + kNdxRootAt);
  header_dirty_ = get_u32(image_.data() + kNdxBlockCountAt) != file_blocks;
  header_.block_count = static_cast<std::uint32_t>(file_blocks);
  return true;
}

bool NdxIndex::write_dirty_blocks() {
  if (replacement_pending_) {
    if (!replace_file()) return false;
    dirty_.clear();
    header_dirty_ = false;
    return true;
  }
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  // New blocks first and the header last, so that until the old blocks change, the file
  // still holds the tree it held before. Blocks that could not be written stay to be written
  // with the next change.
  const auto on_file = static_cast<std::uint32_t>(file_->size() / kNdxBlockSize);
  std::stable_partition(dirty_.begin(), dirty_.end(),
                        [&](std::uint32_t number) { return number >= on_file; });
  std::size_t written = 0;
  while (written < dirty_.size()) {
    std::uint32_t number = dirty_[written];
    if (!file_->write_at(static_cast<std::int64_t>(number) * kNdxBlockSize,
                         image_.data() + static_cast<std::size_t>(number) * kNdxBlockSize,
                         kNdxBlockSize)) {
      // Part of a new block may have landed: the file is cut back to its whole blocks.
      if (number >= on_file) file_->truncate(static_cast<std::int64_t>(number) * kNdxBlockSize);
      break;
    }
    ++written;
  }
  dirty_.erase(dirty_.begin(), dirty_.begin() + static_cast<std::ptrdiff_t>(written));
  if (dirty_.empty() && header_dirty_) {
    header_dirty_ = !file_->write_at(0, ndx_header_block(header_).data(), kNdxBlockSize);
  }
  return dirty_.empty() && !header_dirty_;
}

bool NdxIndex::insert(const unsigned char* new_key, std::uint32_t rec) {
  return insert_unwritten(new_key, rec) && write_changes();
}

bool NdxIndex::insert_unwritten(const unsigned char* new_key, std::uint32_t rec) {
  NdxCursor cursor;
  if (!insert_position(new_key, rec, &cursor)) return false;
  ++version_;
  if (highest_record_ != UINT32_MAX) highest_record_ = std::max(highest_record_, rec);
  auto path = cursor.path;
  std::vector<std::uint32_t> branches;
  std::vector<std::uint32_t> changed;  // the blocks on the path and the new ones
  for (std::size_t i = 0; i < path.size(); ++i) changed.push_back(path[i].first);
  for (std::size_t i = 0; i + 1 < path.size(); ++i) branches.push_back(path[i].first);

  Node node = read_node(path.back().first);
  int pos = path.back().second;
  node.rec.insert(node.rec.begin() + pos, rec);
  node.key.insert(node.key.begin() + pos,
                  std::string(reinterpret_cast<const char*>(new_key), header_.key_length));
  for (int level = static_cast<int>(path.size()) - 1;; --level) {
    std::uint32_t number = path[level].first;
    if (static_cast<int>(node.size()) <= capacity_) {
      store_node(number, node);
      break;
    }
    // Split: this block keeps the left half, a new block takes the right half.
    Node right;
    right.leaf = node.leaf;
    std::size_t m = node.size() / 2;
    if (node.leaf) {
      right.rec.assign(node.rec.begin() + m, node.rec.end());
      right.key.assign(node.key.begin() + m, node.key.end());
      node.rec.resize(m);
      node.key.resize(m);
    } else {
      right.key.assign(node.key.begin() + m + 1, node.key.end());
      right.child.assign(node.child.begin() + m + 1, node.child.end());
      node.key.resize(m);
      node.child.resize(m + 1);
    }
    std::uint32_t right_number = new_block();
    store_node(number, node);
    store_node(right_number, right);
    branches.push_back(right_number);
    changed.push_back(right_number);
    if (level == 0) {
      Node root;
      root.leaf = false;
      root.key.push_back(node.leaf ? node.key.back() : std::string(header_.key_length, ' '));
      root.child = {number, right_number};
      std::uint32_t root_number = new_block();
      store_node(root_number, root);
      header_.root = root_number;
      branches.push_back(root_number);
      changed.push_back(root_number);
      break;
    }
    Node parent = read_node(path[level - 1].first);
    int at = path[level - 1].second;
    parent.key.insert(parent.key.begin() + at, std::string(header_.key_length, ' '));
    parent.child.insert(parent.child.begin() + at + 1, right_number);
    node = std::move(parent);
  }
  fix_high_keys(branches, changed);
  return true;
}

bool NdxIndex::neighbour_is_branch(const Node& parent, std::size_t at) const {
  const unsigned char* b = block(parent.child[at > 0 ? at - 1 : at + 1]);
  return b != nullptr && !is_leaf(b);  // a damaged tree can point anywhere
}

bool NdxIndex::take_from_full_neighbour(std::uint32_t number, Node* lone, const Node& parent,
                                        std::size_t at, std::vector<std::uint32_t>* branches) {
  std::size_t neighbour_at = at > 0 ? at - 1 : at + 1;
  std::uint32_t neighbour_number = parent.child[neighbour_at];
  Node neighbour = read_node(neighbour_number);
  const bool on_left = neighbour_at < at;
  const std::string filler(static_cast<std::size_t>(header_.key_length), ' ');  // put right later
  branches->push_back(neighbour_number);
  if (neighbour.child.size() <= static_cast<std::size_t>(capacity_)) {
    // Room in the neighbour: it takes the lone child, and the lone node leaves its parent.
    if (on_left) {
      neighbour.key.push_back(filler);
      neighbour.child.push_back(lone->child.front());
    } else {
      neighbour.key.insert(neighbour.key.begin(), filler);
      neighbour.child.insert(neighbour.child.begin(), lone->child.front());
    }
    store_node(neighbour_number, neighbour);
    return false;
  }
  if (on_left) {
    lone->child.insert(lone->child.begin(), neighbour.child.back());
    neighbour.child.pop_back();
    neighbour.key.pop_back();
  } else {
    lone->child.push_back(neighbour.child.front());
    neighbour.child.erase(neighbour.child.begin());
    neighbour.key.erase(neighbour.key.begin());
  }
  lone->key.push_back(filler);
  store_node(neighbour_number, neighbour);
  store_node(number, *lone);
  branches->push_back(number);
  return true;
}

bool NdxIndex::remove(const unsigned char* old_key, std::uint32_t rec) {
  NdxCursor cursor;
  if (!find(old_key, rec, &cursor)) return false;
  auto path = cursor.path;
  std::vector<std::uint32_t> branches;
  Node node = read_node(path.back().first);
  int pos = path.back().second;
  node.rec.erase(node.rec.begin() + pos);
  node.key.erase(node.key.begin() + pos);
  for (int level = static_cast<int>(path.size()) - 1;; --level) {
    std::uint32_t number = path[level].first;
    bool empty = node.leaf ? node.key.empty() : node.child.empty();
    if (level == 0) {
      if (empty) node = Node();  // the tree is empty: the root becomes an empty leaf
      store_node(number, node);
      break;
    }
    Node parent = read_node(path[level - 1].first);
    std::size_t at = static_cast<std::size_t>(path[level - 1].second);
    // Other readers take a branch with no keys for an empty node and miss its one child, so a
    // branch left with one child takes a child from a full neighbour or gives its child away.
    bool lone = !node.leaf && node.child.size() == 1 && parent.child.size() >= 2 &&
                neighbour_is_branch(parent, at);
    if (!empty && !lone) {
      store_node(number, node);
      for (int up = level - 1; up >= 0; --up) branches.push_back(path[up].first);
      break;
    }
    if (lone && take_from_full_neighbour(number, &node, parent, at, &branches)) {
      for (int up = level - 1; up >= 0; --up) branches.push_back(path[up].first);
      break;
    }
    // The emptied (or given away) node leaves its parent; its block stays in the file unused.
    store_node(number, Node());
    parent.child.erase(parent.child.begin() + at);
    if (!parent.key.empty())
      parent.key.erase(parent.key.begin() + std::min(at, parent.key.size() - 1));
    branches.push_back(path[level - 1].first);
    node = std::move(parent);
  }
  // A root branch left with one child hands the root to that child.
  while (true) {
    const unsigned char* root = block(header_.root);
    if (root == nullptr || is_leaf(root) || count(root) > 0) break;
    header_.root = child(root, 0);
    header_dirty_ = true;
  }
  fix_high_keys(branches, {});
  return write_changes();
}

bool NdxIndex::rebuild(std::size_t total, const std::function<NdxEntryView(std::size_t)>& entry) {
  const int g = header_.group_length;
  const int length = header_.key_length;
  // The whole new file is laid out in memory first, so its size is reserved up front.
  std::size_t blocks = 1;
  for (std::size_t nodes = std::max<std::size_t>(1, (total + capacity_ - 1) / capacity_);;
       nodes = (nodes + capacity_) / (capacity_ + 1)) {
    blocks += nodes;
    if (nodes == 1) break;
  }
  // A node built, with where its largest key lies in the image.
  struct Built {
    std::uint32_t number;
    std::size_t high;
  };
  std::vector<Built> level;
  {
    // Taken before the old tree is let go: when memory runs short the index stays as it was.
    UnfilledBytes fresh;
    fresh.reserve(blocks * kNdxBlockSize);
    level.reserve(blocks);
    image_.swap(fresh);
  }
  unmap_file();
  image_.assign(kNdxBlockSize, 0);
  header_.block_count = 1;
  std::uint32_t highest = 0;
  for (std::size_t start = 0; start < total || level.empty(); start += capacity_) {
    std::uint32_t number = new_block();
    unsigned char* b = image_.data() + static_cast<std::size_t>(number) * kNdxBlockSize;
    std::size_t end = std::min(total, start + capacity_);
    put_u16(b + kNdxKeyCountAt, static_cast<int>(end - start));
    std::size_t high = 0;
    for (std::size_t i = start; i < end; ++i) {
      NdxEntryView view = entry(i);
      unsigned char* e = b + kNodeHeader + (i - start) * g;
      put_u32(e + kNdxEntryRecordAt, view.record);
      highest = std::max(highest, view.record);
      std::memcpy(e + kNdxEntryKeyAt, view.key, length);
      high = static_cast<std::size_t>(e + kNdxEntryKeyAt - image_.data());
    }
    level.push_back({number, high});
    if (total == 0) break;
  }
  while (level.size() > 1) {
    std::vector<Built> upper;
    const std::size_t fan = static_cast<std::size_t>(capacity_) + 1;
    for (std::size_t start = 0; start < level.size();) {
      std::size_t take = std::min(fan, level.size() - start);
      // Never leave a branch with a single child: the one before it gives one up.
      if (level.size() - start - take == 1) --take;
      std::uint32_t number = new_block();
      unsigned char* b = image_.data() + static_cast<std::size_t>(number) * kNdxBlockSize;
      put_u16(b + kNdxKeyCountAt, static_cast<int>(take - 1));
      for (std::size_t i = 0; i < take; ++i) {
        unsigned char* e = b + kNodeHeader + i * g;
        put_u32(e + kNdxEntryChildAt, level[start + i].number);
        if (i + 1 < take)
          std::memcpy(e + kNdxEntryKeyAt, image_.data() + level[start + i].high, length);
      }
      upper.push_back({number, level[start + take - 1].high});
      start += take;
    }
    level = std::move(upper);
  }
  header_.root = level.front().number;
  std::memcpy(image_.data(), ndx_header_block(header_).data(), kNdxBlockSize);
  dirty_.clear();
  header_dirty_ = false;
  damaged_ = false;
  unreadable_ = false;
  highest_record_ = highest;
  ++version_;
  // Until the new file is in place the old one stays on disk, whole; the new tree is tried
  // again with the next change, flush or close.
  replacement_pending_ = true;
  if (!replace_file()) {
    report_index_error(160, {name_});
    return false;
  }
  return true;
}

// The whole new tree is written to a file of its own beside the index, put on disk, and
// renamed over the index in one step: whenever the program stops, the index's name leads
// either to the old file, whole, or to the new one, whole. Writing the tree over the old
// blocks instead would leave, if stopped part way, an old header over new blocks: a tree that
// looks sound and holds the wrong entries.
bool NdxIndex::replace_file() {
  const std::string target = replacement_target(file_->path());
  std::unique_ptr<File> fresh = File::create_fresh(target + kReplacementSuffix, *file_);
  if (!fresh) return false;
  // The new file is locked before it has the index's name, so that no other program can find
  // it there unlocked; the old file's lock goes when it is closed.
  bool written = (!file_->locked() || fresh->lock_whole(false)) &&
                 fresh->write_at(0, image_.data(), image_.size()) && fresh->sync() &&
                 fresh->rename_over(target);
  if (!written) {
    fresh->remove_name();
    return false;
  }
  file_ = std::move(fresh);
  replacement_pending_ = false;
  return true;
}

void NdxIndex::take_key(const std::string& expression, int key_type, int key_length) {
  header_.expression = expression;
  header_.key_type = key_type;
  header_.key_length = key_length;
  header_.group_length = ndx_group_length(key_length);
  header_.keys_per_block = ndx_keys_per_block(key_length);
  capacity_ = header_.keys_per_block;
  dirty_.clear();
  header_dirty_ = false;
  damaged_ = true;
  ++version_;
}

bool NdxIndex::sync() {
  return write_dirty_blocks() && file_->sync();
}

void NdxIndex::check_node(std::uint32_t number, int depth, int* leaf_depth, std::vector<bool>* seen,
                          std::vector<std::string>* problems) const {
  const unsigned char* b = block(number);
  std::string where = "block " + std::to_string(number);
  if (b == nullptr || depth > kNdxMaxDepth) {
    problems->push_back(where + ": no such block");
    return;
  }
  if ((*seen)[number]) {
    problems->push_back(where + ": reached twice");
    return;
  }
  (*seen)[number] = true;
  if (get_u16(b + kNdxKeyCountAt) > capacity_) problems->push_back(where + ": too many keys");
  if (is_leaf(b)) {
    if (*leaf_depth < 0) *leaf_depth = depth;
    if (*leaf_depth != depth) problems->push_back(where + ": leaf at another depth");
    if (count(b) == 0 && number != header_.root) problems->push_back(where + ": empty leaf");
    return;
  }
  if (count(b) == 0 && number != header_.root) problems->push_back(where + ": branch with no keys");
  Node node = read_node(number);
  for (std::size_t i = 0; i < node.child.size(); ++i) {
    if (node.child[i] == 0) problems->push_back(where + ": null child");
    if (i < node.size() && max_key(node.child[i]) != node.key[i]) {
      problems->push_back(where + ": key " + std::to_string(i) + " is not its child's largest");
    }
    check_node(node.child[i], depth + 1, leaf_depth, seen, problems);
  }
}

std::vector<std::string> NdxIndex::check_structure() const {
  if (damaged_) return {"the tree cannot be walked"};
  std::vector<std::string> problems;
  std::vector<bool> seen(blocks_in_image(), false);
  int leaf_depth = -1;
  check_node(header_.root, 0, &leaf_depth, &seen, &problems);
  if (static_cast<std::int64_t>(header_.block_count) * kNdxBlockSize != file_->size()) {
    problems.push_back("block count disagrees with the file length");
  }
  return problems;
}

}  // namespace cb
