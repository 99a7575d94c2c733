// What the store's operations share about moving a table.
#pragma once

#include "clubbook/store/store_state.h"

namespace cb {

// Blanks the record buffer and leaves the table at end of file with no current record.
void blank_record(TableState& table);

}  // namespace cb
