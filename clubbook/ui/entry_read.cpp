// The field-entry dialogue: the cursor walks the current window's entry fields, keys edit the
// value in an edit buffer, and each value is stored into its memory when its field is left.
#include <algorithm>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/keys.h"
#include "clubbook/platform/platform.h"
#include "clubbook/ui/entry_module.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// These keys skip the checks in stays_after_storing, but they do not undo the edit: run has stored
// the value before that.
bool gives_up(int key) {
  return key == key::kEsc || key == key::kCtrlQ;
}

// One dialogue over the fields of one window. run picks the field, edit_until_leave changes
// buffer_ until a key leaves, and store_value writes the result before target_after chooses where
// to go.
class Reader {
 public:
  explicit Reader(int window) : window_(window) {}

  int run();

 private:
  // Looks the record up anew, because the pointer is valid only until the next field is made, and
  // a key handler or check may make one.
  EntryField& field() { return *entry_field_record(field_); }
  bool literal(int position) const { return entry_is_literal(template_, position); }
  int template_length() const { return static_cast<int>(std::strlen(template_)); }

  void start_field();
  void store_value();
  int edit_until_leave();
  bool stays_after_storing(int key);
  int target_after(int key);
  // Acts on a key; true when the key leaves the field.
  bool act(int key);
  void type_character(int c);
  void align_decimal_point();
  int next_edit_position(int position);
  int run_of_edit_positions(int position);
  void scroll_and_place_cursor();

  int window_;
  int field_ = -1;
  int text_attribute_ = 0;
  // Index in buffer_ of the character under the cursor.
  int p_ = 0;
  // Index in buffer_ of the character shown in the field's first column. After
  // scroll_and_place_cursor, s_ <= p_ < s_ + width holds.
  int s_ = 0;
  int shown_ = 0;
  char buffer_[kEntryBufferSize] = {};
  char shown_text_[kEntryBufferSize] = {};  // the buffer as the field started
  char template_[kEntryBufferSize] = {};
};

int Reader::run() {
  // Also works out the sizes that start_field and the editing steps depend on.
  entry_show_all();
  text_attribute_ = window_attribute(-1);
  field_ = window_record(window_)->first_entry_field;
  if (field_ < 0) return 0;
  int key = 0;
  bool start = true;
  while (field_ >= 0) {
    if (start) start_field();
    key = edit_until_leave();
    window_attribute(text_attribute_);
    store_value();
    start = !stays_after_storing(key);
    // When the value is refused, start stays false, so buffer_ keeps what the user typed instead
    // of being formatted again from memory.
    if (!start) continue;
    int left = field_;
    field_ = target_after(key);
    // Redraws the field just left from its memory, so the user sees the value as stored.
    entry_show_field(*entry_field_record(left));
  }
  Window* w = window_record(window_);
  if (w && w->release_fields_after_read != 0) entry_release_window_fields(window_);
  window_attribute(text_attribute_);
  entry_message(nullptr);
  window_place_cursor(-1, -1);
  return key;
}

void Reader::start_field() {
  EntryField& f = field();
  p_ = 0;
  s_ = 0;
  entry_message(f.message);
  shown_ = entry_format_value(f, buffer_);
  entry_working_template(f, template_);
  bool numeric = f.kind == 'N' || f.kind == 'd' || f.kind == 'i';
  int point = f.width - f.decimals - 1;
  // Makes sure the buffer has the point where the numeric template has it: width 8 with 2 decimals
  // gives position 5.
  if (!f.picture && numeric && f.decimals >= 1 && point >= 0) buffer_[point] = '.';
  std::memcpy(shown_text_, buffer_, sizeof buffer_);
}

// A date whose shown text was not changed keeps the stored date it was shown from, byte for
// byte: the text may not hold the century, and converting it back would supply one.
void Reader::store_value() {
  EntryField& f = field();
  if (f.kind == 'D' && std::memcmp(buffer_, shown_text_, shown_) == 0) return;
  entry_store_value(f, buffer_, template_);
}

// Steps through literals and keys until a key leaves the field; returns that key.
int Reader::edit_until_leave() {
  for (;;) {
    EntryField& f = field();
    window_attribute(f.attribute);
    // Typing into the last position moves p_ to shown_, which leaves the field as Enter would: a
    // logical field ends after one accepted letter. Literals at the end of a template are stepped
    // over into this case too.
    if (p_ >= shown_) {
      window_write_text(f.row, f.column, buffer_, f.width);
      p_ = 0;
      return key::kEnter;
    }
    if (literal(p_)) {
      buffer_[p_] = template_[p_];
      ++p_;
      continue;
    }
    scroll_and_place_cursor();
    int key = 0;
    if (f.key_handler) {
      // A handler may fill the whole buffer, as g4menu does with blanks and the item's text, so
      // the terminator is put back before each call.
      buffer_[shown_] = 0;
      key = f.key_handler(field_, buffer_, f.handler_argument);
      if (key == -1) continue;
    }
    if (key == 0) key = read_key();
    // Reads the field again instead of using f, since the handler has run in between.
    bool capitals = field().upper || (p_ < template_length() && template_[p_] == '!');
    if (capitals && key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (act(key)) return key;
  }
}

void Reader::scroll_and_place_cursor() {
  EntryField& f = field();
  // With width 10, s_ 0 and p_ 12, s_ becomes 3 and the cursor stands in the last column, 9. Going
  // back to p_ 2 then brings s_ down to 2.
  if (p_ - f.width >= s_) s_ = p_ + 1 - f.width;
  if (p_ < s_) s_ = p_;
  window_write_text(f.row, f.column, buffer_ + s_, f.width);
  window_place_cursor(f.row, f.column + p_ - s_);
}

// The checks that keep the user in a field whose value was just stored.
bool Reader::stays_after_storing(int key) {
  if (gives_up(key)) return false;
  EntryField& f = field();
  // The check sees the new value, because run stores before asking. It comes before the date test,
  // so a refusal here shows no date message.
  if (f.check && f.check(field_) != 0) return true;
  double day_number = 0;
  if (f.kind == 'D' && date_to_number(static_cast<const char*>(f.data), &day_number) == -1) {
    buffer_[shown_] = 0;
    popup_message(" Illegal Date: ", {buffer_});
    return true;
  }
  return false;
}

int Reader::target_after(int key) {
  EntryField& f = field();
  const Window* w = window_record(window_);
  switch (key) {
    case key::kEnter:
    case key::kTab:
    case key::kCtrlB:
    case key::kDown:
      return f.next;
    case key::kShiftTab:
    case key::kCtrlZ:
    case key::kUp:
      return f.previous >= 0 ? f.previous : field_;
    case key::kCtrlHome:
      return w->first_entry_field;
    case key::kCtrlEnd:
      return w->last_entry_field;
    default:
      return -1;
  }
}

// In "DD/MM/YY", position 1 leads to 3, past the slash. From 7 there is nothing further, so the
// search turns back and gives 7: cursor keys do not run off the end. Position -1 asks for the
// first edit position.
int Reader::next_edit_position(int position) {
  int length = field().data_length;
  int q = position + 1;
  while (q < length && literal(q)) ++q;
  if (q < length) return q;
  q = length - 1;
  while (q > 0 && literal(q)) --q;
  return q;
}

// Limits deleting, blanking and inserting to the characters before the next literal, so literals
// do not shift. In "DD/MM/YY" the run from 3 is 2.
int Reader::run_of_edit_positions(int position) {
  int length = field().data_length;
  int q = position;
  while (q < length && !literal(q)) ++q;
  return q - position;
}

bool Reader::act(int key) {
  int length = field().data_length;
  switch (key) {
    case key::kHome:
    case key::kCtrlA:
      p_ = 0;
      return false;
    case key::kEnd:
    case key::kCtrlF: {
      int q = length - 1;
      while (q >= 0 && (buffer_[q] == ' ' || buffer_[q] == 0)) --q;
      p_ = next_edit_position(q);
      return false;
    }
    case key::kRight:
    case key::kCtrlD:
      p_ = next_edit_position(p_);
      return false;
    case key::kLeft:
    case key::kCtrlS:
    case key::kBackspace: {
      int q = p_ - 1;
      while (q >= 0 && literal(q)) --q;
      if (q < 0) return false;
      p_ = q;
      if (key != key::kBackspace) return false;
      [[fallthrough]];
    }
    case key::kDel:
    case key::kCtrlG: {
      int run = run_of_edit_positions(p_);
      if (run > 0) {
        std::memmove(buffer_ + p_, buffer_ + p_ + 1, run - 1);
        buffer_[p_ + run - 1] = ' ';
      }
      return false;
    }
    case key::kCtrlY:
      std::memset(buffer_ + p_, ' ', run_of_edit_positions(p_));
      return false;
    case key::kIns:
    case key::kCtrlV:
      entry_insert_flag() = !entry_insert_flag();
      entry_insert_flag() ? cursor_shape(4, 7) : cursor_shape(6, 7);
      return false;
    case key::kEnter:
    case key::kTab:
    case key::kCtrlB:
    case key::kDown:
      p_ = 0;
      return true;
    case key::kCtrlZ:
    case key::kEsc:
    case key::kCtrlQ:
    case key::kCtrlW:
      return true;
    default:
      break;
  }
  if (key >= 32 && key <= 255) {
    type_character(key);
    return false;
  }
  // The other control characters are ignored; everything else ends the field.
  return key < 0 || key > 255;
}

void Reader::type_character(int c) {
  EntryField& f = field();
  bool in_template = p_ < template_length();
  char edit = in_template ? template_[p_] : 0;
  int accepted = -1;
  // A point typed among digit positions does not go in at the cursor: the number is lined up
  // first, and the '.' is then written at the point's own position, leaving the cursor on the
  // first decimal.
  if (c == '.' && (edit == '9' || edit == '#') && f.decimals > 0 && f.width - f.decimals - 1 >= 0) {
    align_decimal_point();
    accepted = '.';
  } else {
    accepted = entry_accept(f, template_, p_, c);
  }
  if (accepted < 0) {
    platform_beep();
    return;
  }
  if (entry_insert_flag()) {
    int run = run_of_edit_positions(p_);
    // The last character of the run drops out: typing 9 before "1234" gives "9123".
    if (run > 1) std::memmove(buffer_ + p_ + 1, buffer_ + p_, run - 1);
  }
  buffer_[p_] = static_cast<char>(accepted);
  ++p_;
}

// Puts the digits typed so far right before the decimal point and zeros after it, and leaves
// p on the point.
void Reader::align_decimal_point() {
  EntryField& f = field();
  int width = f.width;
  int decimals = f.decimals;
  // With width 8, 2 decimals and "12" typed, p_ is 2 and shift is 3. The digits move to positions
  // 3 and 4, and with the point the field reads "   12.00". A shift of 0 or less means the cursor
  // is already at or past the point, and nothing moves.
  int shift = width - decimals - p_ - 1;
  p_ = std::max(p_ - 1, 0);
  if (shift > 0 && buffer_[p_] != ' ') {
    std::memmove(buffer_ + shift, buffer_, width - shift);
    std::memset(buffer_, ' ', shift);
  }
  p_ = width - decimals - 1;
  std::memset(buffer_ + p_ + 1, '0', decimals);
}

}  // namespace

// Returns 0 without a dialogue when there is no current window; run does the same for a window
// without fields.
int entry_read() {
  int window = window_current();
  if (!window_record(window)) return 0;
  return Reader(window).run();
}

}  // namespace cb
