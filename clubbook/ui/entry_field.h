// Field entry: places on a window that show a value and take keystrokes that change it. Each
// entry field belongs to the window that was current when it was made and is bound to memory
// owned by somebody else: text (a field of a record buffer or a caller's buffer) or a 16-bit,
// 32-bit or floating-point variable. A template says, character by character, what may be
// typed where and which characters are fixed. entry_read walks the user through the fields of
// the current window, stores each edited value into its memory when the field is left and
// returns the key that ended the dialogue.
//
// Entry fields live in one growable table and are named by their index there; -1 is none.
// The "set" operations act on the field added last to the current window.
#pragma once

#include <cstdint>
#include <functional>

#include "clubbook/store/store.h"

namespace cb {

// The edit buffer and the working template of a read hold this many characters; data lengths
// are limited to one less.
inline constexpr int kEntryBufferSize = 258;
inline constexpr int kEntryMaxDataLength = kEntryBufferSize - 1;

// Called in place of the keyboard while its field is current, with the field, the edit
// buffer (kEntryBufferSize characters, a NUL after the shown length) and the handler argument.
// -1: call again after the field is redrawn; 0: read a key; otherwise the key to act on.
using EntryKeyHandler = std::function<int(int field, char* buffer, int argument)>;
// Called after the value is stored when the field is left (not with Esc or Ctrl-Q): 0 lets
// the user leave, anything else keeps the user in the field.
using EntryCheck = std::function<int(int field)>;

struct EntryField {
  int next = -1;
  int previous = -1;
  int row = 0;
  int column = 0;
  int width = 0;
  int window = -1;
  const char* picture = nullptr;  // null: the kind's default template
  int decimals = -1;              // -1: not yet known
  int upper = 0;
  EntryKeyHandler key_handler;
  int handler_argument = 0;
  EntryCheck check;
  char kind = 'C';       // C, N, D, L, d, i or l
  void* data = nullptr;  // the bound memory
  int data_length = 0;   // characters of the value in the edit buffer
  int attribute = 0;
  char delimiters[2] = {0, 0};
  const char* message = nullptr;  // shown on the entry message line while the field is edited
};

int entry_add_text(int row, int col, char* text);
int entry_add_numeric(int row, int col, char* text);
int entry_add_date(int row, int col, char* stored_date);
int entry_add_logical(int row, int col, std::int16_t* value);
int entry_add_double(int row, int col, double* value);
int entry_add_int(int row, int col, std::int16_t* value);
int entry_add_long(int row, int col, std::int32_t* value);
// An entry field on the table field's place in its record buffer; -1 for a memo field.
int entry_add_for_field(int row, int col, FieldRef field);

void entry_set_picture(const char* picture);  // the text must outlive the field
void entry_set_message(const char* text);
void entry_set_upper();
void entry_set_check(EntryCheck check);
void entry_set_key_handler(EntryKeyHandler handler, int argument);
void entry_set_size(int data_length, int width);  // each value above 0 is set
// The current window's entry attribute and delimiters, used by fields created afterwards.
int entry_set_attribute(int attribute);  // negative only asks; returns the one in force
void entry_set_delimiters(const char* two_characters);
// Sets the current window's "release fields after reading"; a non-zero flag also releases
// its fields at once. Returns 0.
int entry_release_after_read(int flag);

void entry_show_all();
int entry_read();

// Key handler that lets the user pick the value from the menu in menu_window.
int g4menu(int field, char* buffer, int menu_window);
// Key handler that reads a key and opens g4menu on F1 or Ctrl-L.
int entry_pick_on_key(int field, char* buffer, int menu_window);

// Writes a table field's present value at (row, col) of the current window.
void window_write_field(int row, int col, FieldRef field);

// The record of a field in use, null otherwise (valid until the next field is made).
EntryField* entry_field_record(int field);
// Releases every entry field of the window.
void entry_release_window_fields(int window);
// The insert flag that lives across reads (0 overwrite, 1 insert).
int entry_insert_mode();
// Back to the state before start-up: no table, overwrite mode (tests).
void entry_fields_reset();

}  // namespace cb
