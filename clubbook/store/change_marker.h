// The mark of a table whose indexes are being changed: before the first change of a run to a
// table with open indexes, an empty file named like the table with ".changing" added
// (CHESS2.DBF.changing) is put beside it and on disk, and a clean close takes it away once the
// table and its indexes are on disk. A marker found when the table is opened tells of a run
// that stopped part way through a change (kill -9, a power cut): a record may then hold a key
// that its index does not, which only a check of every record's key finds.
#pragma once

#include <string>

#include "clubbook/store/store_state.h"

namespace cb {

constexpr const char* kChangeMarkerSuffix = ".changing";

// Whether the table's marker stands beside it.
bool change_marker_found(const DbfTable& table);
// Puts the marker before the table's first change in this run, when it has open indexes. false
// after a report (160 naming the marker) when it cannot be put: the change is then not made.
bool mark_table_changing(TableState& table);
// At a clean close: a marker of this run, or one found at the open whose indexes have all been
// checked or rebuilt since, is taken away when every open index of the table is sound and
// written, after the table and its indexes are put on disk. Reports nothing; a marker left
// means a check of every key at the next open.
void unmark_table_changing(StoreState& s, TableState& table);

}  // namespace cb
