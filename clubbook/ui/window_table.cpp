// The window table: creation, defining, selecting and closing windows, and the display list.
#include <utility>

#include "clubbook/platform/platform.h"
#include "clubbook/ui/browse_module.h"
#include "clubbook/ui/entry_module.h"
#include "clubbook/ui/menu_item_table.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

// Size of a window record in the table's original 16-bit layout (sixteen 32-bit attribute and
// pointer fields, the rest 16-bit), which the table's byte limit counts.
constexpr int kWindowRecordBytes = 100;
constexpr int kWindowTableGrowth = 5;
// Applies when something asks for a window before windows_init has chosen a size.
constexpr int kWindowRoomOnFirstUse = 10;
constexpr int kMenuItemGrowthFromInit = 15;

// The table is stored in the module before the full-screen window is defined, because
// window_define calls window_table_ensure, which would otherwise come back here.
bool create_window_table(int room) {
  WindowModule& m = window_module();
  m.table = RecordTable<Window>::create(room, kWindowTableGrowth, kWindowRecordBytes);
  if (!m.table) return false;
  m.full_screen = window_define(0, 0, 24, 79);
  if (m.full_screen < 0) return false;
  error_window_install();
  return true;
}

// Dereferences the table pointer without a test, so callers need an existing table and a window
// number already known to be in use.
Window& record(int window) {
  return (*window_module().table)[window];
}

bool defined(int window) {
  const WindowModule& m = window_module();
  return m.table && m.table->in_use(window);
}

}  // namespace

bool window_table_ensure() {
  return window_module().table || create_window_table(kWindowRoomOnFirstUse);
}

// A table that already exists keeps its size, and window_count is then ignored. Counts of 0 or
// less skip the entry or menu table.
int windows_init(int window_count, int entry_field_count, int menu_item_count) {
  WindowModule& m = window_module();
  if (!m.table && !create_window_table(window_count)) return -1;
  if (entry_field_count > 0 && !entry_table_create(entry_field_count)) return -1;
  if (menu_item_count > 0 && !menu_table_create(menu_item_count, kMenuItemGrowthFromInit)) {
    return -1;
  }
  return 0;
}

// The new window goes to the front of the display list and becomes current, but becomes the top
// window only when there is none.
int window_define(int top, int left, int bottom, int right) {
  if (!window_table_ensure()) return -1;
  WindowModule& m = window_module();
  int ref = m.table->take();
  if (ref < 0) return -1;
  display_list_insert_front(ref);
  if (m.top < 0) m.top = ref;
  m.current = ref;

  Window& w = record(ref);
  const MenuExitDefaults& exits = menu_exit_defaults();
  w.exit_key1 = exits.key1;
  w.exit_key2 = exits.key2;
  w.exit_range_low = exits.range_low;
  w.exit_range_high = exits.range_high;

  m.columns = platform_columns();
  // BIOS video mode 7 is the monochrome text mode.
  m.colour = platform_video_mode() != 7;
  // An edge before its opposite stands for the screen's last row or column: with 25 rows, top 5
  // and bottom 0 give bottom 24 and height 20.
  if (bottom < top) bottom = m.rows - 1;
  if (right < left) right = m.columns - 1;
  w.top = top;
  w.left = left;
  w.height = bottom - top + 1;
  w.width = right - left + 1;
  window_measure(w);
  return ref;
}

int window_select(int window) {
  WindowModule& m = window_module();
  int previous = m.current;
  if (defined(window)) m.current = window;
  return previous;
}

// A negative number closes the current window; an undefined one is ignored.
void window_close(int window) {
  WindowModule& m = window_module();
  if (window < 0) window = m.current;
  if (!defined(window)) return;
  entry_release_window_fields(window);
  menu_items_release_window(window);

  const Window& w = record(window);
  // Read before the unlinking, which sets both links to -1. It stays -1 when the window has no
  // neighbours.
  int neighbour = w.previous >= 0 ? w.previous : w.next;
  display_list_unlink(window);
  if (m.head == window) m.head = neighbour;
  if (m.top == window) m.top = neighbour;
  if (m.full_screen == window) m.full_screen = -1;
  m.table->release(window);
  // Comes after the top window has been replaced, so that current does not pick up the number just
  // released.
  if (m.current == window) m.current = m.top;
}

Window* window_record(int window) {
  WindowModule& m = window_module();
  return m.table ? m.table->find(window) : nullptr;
}

int window_current() {
  return window_module().current;
}
Window* window_current_record() {
  return window_record(window_module().current);
}
int window_full_screen() {
  return window_module().full_screen;
}
int window_list_head() {
  return window_module().head;
}
int window_top() {
  return window_module().top;
}

bool window_on_display_list(int window) {
  if (!defined(window)) return false;
  for (int w = window_module().head; w >= 0; w = record(w).next) {
    if (w == window) return true;
  }
  return false;
}

void windows_reset() {
  // Comes before the module state is replaced, since that state holds the replaced reporter.
  error_window_uninstall();
  browse_state() = BrowseState{};
  entry_fields_reset();
  window_module() = WindowModule{};
  menu_module_reset();
}

// Changes nothing for a window already off the list, whose links are -1. The top window is left to
// the caller.
void display_list_unlink(int window) {
  WindowModule& m = window_module();
  Window& w = record(window);
  if (w.previous >= 0) record(w.previous).next = w.next;
  if (w.next >= 0) record(w.next).previous = w.previous;
  if (m.head == window) m.head = w.next;
  w.next = -1;
  w.previous = -1;
}

// The window must be off the list, or its old neighbours would still point to it. With 2 before 5,
// inserting 7 after 2 gives 2, 7, 5.
void display_list_insert_after(int window, int after) {
  if (after < 0) {
    display_list_insert_front(window);
    return;
  }
  Window& w = record(window);
  Window& a = record(after);
  w.previous = after;
  w.next = a.next;
  if (a.next >= 0) record(a.next).previous = window;
  a.next = window;
}

// Inserting the present head again would link it to itself, and a walk along the list would not
// end.
void display_list_insert_front(int window) {
  WindowModule& m = window_module();
  Window& w = record(window);
  w.previous = -1;
  w.next = m.head;
  if (m.head >= 0) record(m.head).previous = window;
  m.head = window;
}

}  // namespace cb
