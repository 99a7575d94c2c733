// The internal steps of field entry that its operations share: the field table, working out
// sizes, the kind's default template, formatting a value into an edit buffer, storing an edit
// buffer into the bound memory, and showing one field.
#pragma once

#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/record_table.h"

namespace cb {

// The entry-field table, created on first use; null when it cannot be created.
RecordTable<EntryField>* entry_table_ensure();
// Creates the table with room for that many fields, when there is none; false on failure.
bool entry_table_create(int room);
// The insert flag (0 overwrite, 1 insert), kept across reads.
int& entry_insert_flag();

void entry_work_out_sizes(EntryField& f);
// The kind's default template into out (kEntryBufferSize characters, terminated), or the
// field's own template when it has one.
void entry_working_template(const EntryField& f, char* out);
// Formats the value into buffer (kEntryBufferSize characters) and terminates it after the
// shown length, which is returned.
int entry_format_value(EntryField& f, char* buffer);
// Stores the edit buffer into the bound memory under the working template.
void entry_store_value(EntryField& f, char* buffer, const char* working_template);
void entry_show_field(EntryField& f);

// Template positions: an edit position takes characters, a literal is shown and skipped.
bool entry_is_literal(const char* working_template, int position);
// The character as it goes into the buffer (capitals where the template asks for them), or
// -1 when the template position refuses it.
int entry_accept(const EntryField& f, const char* working_template, int position, int character);

}  // namespace cb
