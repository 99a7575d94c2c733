// The one object that holds the store's state: the open tables with their record buffers
// and positions, the open indexes with their compiled keys, and the selected table. It is
// also the evaluator's view of the tables. The free functions of store.h act on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_tables.h"
#include "clubbook/store/dbf_table.h"
#include "clubbook/store/ndx_tree.h"

namespace cb {

using IndexKey = std::array<unsigned char, kNdxMaxKeyLength>;

struct TableState {
  std::unique_ptr<DbfTable> dbf;
  std::string wanted;        // the resolved name, for table_find
  std::vector<char> buffer;  // the record buffer: record length bytes and a NUL
  // While keys are built from another record image, the evaluator reads that image.
  const char* key_source = nullptr;
  long recno = 0;
  bool eof = true;
  int order = -1;            // the selected index, -1 for record-number order
  std::vector<int> indexes;  // in the order they were opened
  NdxCursor cursor;          // where the selected index stands, while it is fresh
  int cursor_index = -1;
  std::uint64_t cursor_version = 0;
  bool change_marked = false;       // this run put the table's change marker (change_marker.h)
  bool changes_unfinished = false;  // the marker stood there at the open
};

struct IndexState {
  std::unique_ptr<NdxIndex> ndx;
  std::string wanted;
  int table = -1;
  ExprCode code;
  char key_type = 0;  // C, N or D
};

class StoreState final : public ExprTables {
 public:
  std::vector<std::unique_ptr<TableState>> tables;
  std::vector<std::unique_ptr<IndexState>> indexes;
  int selected = -1;
  int read_lock_mode = 0;
  std::vector<char> memory_reserve;
  char text_copy[257] = {};

  // Inline: every field read of a report looks its table up, every move its index.
  TableState* table(int reference) {
    if (reference < 0 || reference >= static_cast<int>(tables.size())) return nullptr;
    return tables[reference].get();
  }
  IndexState* index(int reference) {
    if (reference < 0 || reference >= static_cast<int>(indexes.size())) return nullptr;
    return indexes[reference].get();
  }
  TableState* current() { return table(selected); }

  // The key of a record image under an index, as the index file holds it. Reports failures.
  bool key_of(IndexState& index, const char* record, IndexKey* key);

  // ExprTables
  int selected_table() override { return selected; }
  int select_table(int reference) override;
  int find_table(std::string_view name) override;
  bool find_field(std::string_view name, ExprField* out) override;
  const char* record_buffer(int reference) override;
  int field_offset(int reference, int field) override;
  bool field_info(int reference, int field, ExprField* out) override;
  double record_number(int reference) override;
  double record_count(int reference) override;
};

// Blanks the record buffer and leaves the table at end of file with no current record.
void blank_record(TableState& table);

namespace store_detail {
extern std::unique_ptr<StoreState> state;
StoreState& make_state();
}  // namespace store_detail

// The state in use (made on first use). store_init and store_reset start a new one. Inline:
// every field read and every move asks for it.
inline StoreState& store_state() {
  return store_detail::state ? *store_detail::state : store_detail::make_state();
}

}  // namespace cb
