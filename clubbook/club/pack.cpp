/*
 * Lists the deleted records of the club's tables, then packs the tables one by one. The list has
 * to be made before the pack, which removes the very records it shows; each TableToPack carries
 * the table number that pack_club_table selects again.
 */
#include "clubbook/club/pack.h"

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/field_values.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

std::string csv_row_of_record() {
  std::string row;
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef field = field_ref_by_number(n);
    if (n > 1) row += ',';
    row += csv_field(exported_value(field_descriptor(field), field_stored_chars(field)));
  }
  return row;
}

void add_if_deleted_records(int table, std::vector<TableToPack>* tables) {
  if (table < 0) return;
  table_select(table);
  TableToPack pack{table, table_name(), {}, record_count()};
  // The index selection in force is kept here so that it can be put back after the walk.
  int order = index_select(-1);
  for (go_top(); !is_eof(); skip(1)) {
    if (is_deleted()) pack.removed.push_back({record_number(), csv_row_of_record()});
  }
  index_select(order);
  if (!pack.removed.empty()) tables->push_back(std::move(pack));
}

}  // namespace

std::vector<TableToPack> tables_to_pack() {
  const ChessTables& t = chess_tables();
  std::vector<TableToPack> tables;
  for (int table : {t.chess1, t.chess2, t.chess3}) add_if_deleted_records(table, &tables);
  return tables;
}

long pack_club_table(const TableToPack& table) {
  // pack_table takes no table, so it works on whichever one is selected.
  table_select(table.table);
  return pack_table();
}

}  // namespace cb
