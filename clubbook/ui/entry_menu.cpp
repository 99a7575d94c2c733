// Key handlers that let the user pick a field's value from a menu.
#include <cstring>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/keys.h"
#include "clubbook/ui/entry_field.h"
#include "clubbook/ui/menu.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// Menu items return minus their own reference; item 0 returns this instead of 0.
constexpr int kItemZeroResult = 0x7FFF;

void take_item_text(int item, char* buffer) {
  std::memset(buffer, ' ', kEntryBufferSize);
  const MenuItem* record = menu_item_record(item);
  if (!record || !record->text) return;
  std::size_t length = strnlen(record->text, kEntryBufferSize);
  std::memcpy(buffer, record->text, length);
}

// The key that closed the menu, as the read is to act on it.
int key_after_menu(int key) {
  switch (key) {
    case key::kEsc:
    case key::kCtrlB:
    case key::kCtrlC:
    case key::kCtrlN:
    case key::kCtrlQ:
    case key::kCtrlR:
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlEnd:
    case key::kCtrlHome:
      return key;
    case key::kCtrlE:
    case key::kCtrlS:
    case key::kCtrlZ:
    case key::kShiftTab:
    case key::kUp:
    case key::kLeft:
      return key::kShiftTab;
    default:
      return key::kEnter;
  }
}

}  // namespace

int g4menu(int field, char* buffer, int menu_window) {
  entry_message(nullptr);
  int remembered = window_select(menu_window);
  const EntryField* f = entry_field_record(field);
  if (f && (f->data_length < 0 || f->data_length > kEntryMaxDataLength)) {
    report_error(950, {"g4menu"});
  }
  int start = menu_find_item(buffer);
  if (start >= 0) menu_set_start(start);
  int result = menu_run(menu_window);
  window_select(remembered);
  if (result == kItemZeroResult) result = 0;
  if (result > 0) return key_after_menu(result);
  take_item_text(-result, buffer);
  entry_message(f ? f->message : nullptr);
  return key::kEnter;
}

int entry_pick_on_key(int field, char* buffer, int menu_window) {
  int key = read_key();
  if (key != key::kF1 && key != key::kCtrlL) return key;
  key = g4menu(field, buffer, menu_window);
  return key == key::kEsc || key == key::kCtrlQ ? -1 : key;
}

}  // namespace cb
