// The entry-field table and the operations that make entry fields and set their fields.
#include <cstring>
#include <memory>
#include <utility>

#include "clubbook/ui/entry_module.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// Size of an entry-field record in the table's original 16-bit layout.
constexpr int kEntryRecordBytes = 48;
constexpr int kEntryRoomOnFirstUse = 20;
constexpr int kEntryGrowth = 10;

struct EntryModule {
  std::unique_ptr<RecordTable<EntryField>> table;
  int insert = 0;
};

EntryModule& entry_module() {
  static EntryModule module;
  return module;
}

// The field added last to the current window, null when it has none.
EntryField* last_field() {
  const Window* w = window_current_record();
  return w ? entry_field_record(w->last_entry_field) : nullptr;
}

// Returns the new field's reference, or -1 with no current window, no table or no free record;
// nothing has been linked in those cases. Only the address in data is kept, so the caller's
// variable must outlive the field, and kind must match the type behind it.
int add_field(int row, int col, char kind, void* data) {
  Window* w = window_current_record();
  RecordTable<EntryField>* table = entry_table_ensure();
  if (!w || !table) return -1;
  int ref = table->take();
  if (ref < 0) return -1;
  w = window_current_record();
  // Bound only after take(), which can move the records when the table grows.
  EntryField& f = (*table)[ref];
  f.row = row;
  f.column = col;
  f.kind = kind;
  f.data = data;
  f.window = window_current();
  // Attribute and delimiters are copied at this moment, so a later entry_set_attribute or
  // entry_set_delimiters reaches only fields added after it.
  f.attribute = w->entry_attribute;
  f.delimiters[0] = w->entry_delimiters[0];
  f.delimiters[1] = w->entry_delimiters[1];
  // Appends to the window's chain; previous has to be read before last_entry_field is overwritten.
  // With fields 0 and 1 present, adding 2 sets its previous to 1, field 1's next to 2 and the
  // window's last to 2, while first stays 0.
  f.previous = w->last_entry_field;
  if (EntryField* last = entry_field_record(w->last_entry_field)) last->next = ref;
  if (w->first_entry_field < 0) w->first_entry_field = ref;
  w->last_entry_field = ref;
  return ref;
}

}  // namespace

bool entry_table_create(int room) {
  EntryModule& m = entry_module();
  if (!m.table) m.table = RecordTable<EntryField>::create(room, kEntryGrowth, kEntryRecordBytes);
  return m.table != nullptr;
}

RecordTable<EntryField>* entry_table_ensure() {
  entry_table_create(kEntryRoomOnFirstUse);
  return entry_module().table.get();
}

int& entry_insert_flag() {
  return entry_module().insert;
}
int entry_insert_mode() {
  return entry_module().insert;
}

EntryField* entry_field_record(int field) {
  RecordTable<EntryField>* table = entry_module().table.get();
  return table ? table->find(field) : nullptr;
}

void entry_release_window_fields(int window) {
  Window* w = window_record(window);
  if (!w) return;
  int field = w->first_entry_field;
  while (EntryField* f = entry_field_record(field)) {
    // next is read before the record is given back, as the link cannot be relied on afterwards.
    int next = f->next;
    entry_module().table->release(field);
    field = next;
  }
  // Without this, the next add_field would link its field to a released record.
  w->first_entry_field = -1;
  w->last_entry_field = -1;
}

void entry_fields_reset() {
  entry_module() = EntryModule{};
}

int entry_add_text(int row, int col, char* text) {
  return add_field(row, col, 'C', text);
}
int entry_add_numeric(int row, int col, char* text) {
  return add_field(row, col, 'N', text);
}
int entry_add_date(int row, int col, char* stored_date) {
  return add_field(row, col, 'D', stored_date);
}
int entry_add_logical(int row, int col, std::int16_t* value) {
  return add_field(row, col, 'L', value);
}
int entry_add_double(int row, int col, double* value) {
  return add_field(row, col, 'd', value);
}
int entry_add_int(int row, int col, std::int16_t* value) {
  return add_field(row, col, 'i', value);
}
int entry_add_long(int row, int col, std::int32_t* value) {
  return add_field(row, col, 'l', value);
}

// Works on the field added last, so it must follow that field's entry_add call while the same
// window is current; with no field, nothing happens.
void entry_set_picture(const char* picture) {
  if (EntryField* f = last_field()) f->picture = picture;
}

void entry_set_message(const char* text) {
  if (EntryField* f = last_field()) f->message = text;
}

void entry_set_upper() {
  if (EntryField* f = last_field()) f->upper = 1;
}

void entry_set_check(EntryCheck check) {
  if (EntryField* f = last_field()) f->check = std::move(check);
}

void entry_set_key_handler(EntryKeyHandler handler, int argument) {
  if (EntryField* f = last_field()) {
    f->key_handler = std::move(handler);
    f->handler_argument = argument;
  }
}

// Each size is set on its own, and a value of zero or less leaves it alone: (0, 10) changes only
// the width.
void entry_set_size(int data_length, int width) {
  EntryField* f = last_field();
  if (!f) return;
  if (data_length > 0) f->data_length = data_length;
  if (width > 0) f->width = width;
}

int entry_set_attribute(int attribute) {
  Window* w = window_current_record();
  if (!w) return -1;
  if (attribute >= 0) w->entry_attribute = attribute;
  return w->entry_attribute;
}

void entry_set_delimiters(const char* two_characters) {
  Window* w = window_current_record();
  if (!w || !two_characters) return;
  w->entry_delimiters[0] = two_characters[0];
  w->entry_delimiters[1] = two_characters[1];
}

int entry_release_after_read(int flag) {
  Window* w = window_current_record();
  if (!w) return 0;
  w->release_fields_after_read = flag;
  if (flag != 0) entry_release_window_fields(window_current());
  return 0;
}

}  // namespace cb
