// The records of a table's JSON, as `export --format json` writes it, as record images of a
// table: each record's names are fields (any case) or "deleted" (true or false); a number, a
// string or null is the field's value; a field the record leaves out is blank.
#pragma once

#include <streambuf>
#include <vector>

#include "clubbook/club/import_rows.h"
#include "clubbook/store/store.h"

namespace cb {

// Hands each sound record to take (a record with a problem is reported, not handed on). A
// record with no value filled is skipped (counted in outcome) unless input errors are allowed.
void json_records(std::streambuf& text, const std::vector<FieldDescriptor>& fields,
                  const ImportSettings& settings, const ValueReading& reading,
                  const ProblemSink& problems, ImportOutcome& outcome, const RecordTaker& take);

}  // namespace cb
