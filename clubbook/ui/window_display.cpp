// Putting windows on the screen and taking them off: activation with its saved image and
// background, deactivation with the repaint of the windows beneath, frames and titles.
#include <algorithm>
#include <new>

#include "clubbook/platform/error_report.h"

#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

// Does no checking: the table must exist and the index must be in use, so the public functions
// test defined() first.
Window& record(int window) {
  return (*window_module().table)[window];
}

bool defined(int window) {
  const WindowModule& m = window_module();
  return m.table && m.table->in_use(window);
}

// Runs a step on the window's widened rectangle.
template <class Step>
void on_widened(Window& w, Step step) {
  // The step sees the outer rectangle, and area_bytes covers the ring too if there is a frame. It
  // must not add or remove the frame, or narrowing would no longer undo the widening.
  window_widen(w);
  step(w);
  window_narrow(w);
}

void save_image(Window& w) {
  if (w.image) on_widened(w, [](Window& x) { save_rectangle(x, *x.image); });
}

void restore_image(Window& w) {
  if (w.image) on_widened(w, [](Window& x) { restore_rectangle(x, *x.image); });
}

// The frame on the widened rectangle, drawn through the window writes with the frame
// attribute as text attribute (the window is current and widened).
void draw_frame(Window& w) {
  const FrameChars& f = *w.frame;
  auto put = [](int row, int col, std::uint8_t ch, int count) {
    window_repeat_char(row, col, static_cast<char>(ch), count);
  };
  int saved = w.text_attribute;
  // window_repeat_char has no attribute argument and takes the window's own, so the frame's is
  // lent to it and the text attribute put back at the end.
  w.text_attribute = w.frame_attribute;
  put(0, 1, f[0], w.width - 2);
  put(w.height - 1, 1, f[1], w.width - 2);
  for (int row = 1; row <= w.height - 2; ++row) {
    put(row, 0, f[2], 1);
    put(row, w.width - 1, f[3], 1);
  }
  put(0, 0, f[4], 1);
  put(0, w.width - 1, f[5], 1);
  put(w.height - 1, 0, f[6], 1);
  put(w.height - 1, w.width - 1, f[7], 1);
  w.text_attribute = saved;
}

void draw_title(Window& w) {
  const std::string& title = *w.title;
  int length = static_cast<int>(title.size());
  // Centring uses the width with the frame: a title of 6 in a width of 22 starts at column 8.
  int col = w.title_col < 0 ? (w.width - length) / 2 : w.title_col;
  window_write_attribute(w.title_row, col, title.c_str(), length, w.title_attribute);
}

// A fresh drawing of the widened rectangle: blank, frame, title.
void draw_afresh(Window& w) {
  blank_rectangle(w.top, w.left, w.height, w.width, w.text_attribute);
  w.write_row = 0;
  w.write_col = 0;
  // The frame goes first so that a title on the top line overwrites the frame characters there.
  if (w.frame) draw_frame(w);
  if (w.title) draw_title(w);
}

// A rectangle with a negative corner or size is moved and sized to fit the screen.
void fit_negative_rectangle(Window& w) {
  if (w.top >= 0 && w.left >= 0 && w.height >= 0 && w.width >= 0) return;
  const WindowModule& m = window_module();
  if (w.top < 0) w.top = 0;
  if (w.left < 0) w.left = 0;
  // Uses the corner as corrected above. With left 10 and a negative width on 80 columns, the width
  // becomes 70.
  if (w.height < 0) w.height = m.rows - w.top;
  if (w.width < 0) w.width = m.columns - w.left;
  // The buffers are sized from area_bytes, so measuring has to come first. Their old contents are
  // lost.
  window_measure(w);
  window_reallocate_buffers(w);
}

void raise_to_top(int window) {
  WindowModule& m = window_module();
  if (window == m.top) return;
  // With the list 0, 1, 2 and window 2 on top, raising 0 gives 1, 2, 0. Unlinking moves the head
  // on to 1 before the window is linked in again.
  display_list_unlink(window);
  display_list_insert_after(window, m.top);
  m.top = window;
}

void repaint_displayed_images() {
  // Goes from the head upwards, so where windows overlap the higher one is restored last and stays
  // visible. Windows without an image are skipped.
  for (int w = window_module().head; w >= 0; w = record(w).next) {
    if (record(w).displayed) restore_image(record(w));
  }
}

}  // namespace

void window_measure(Window& w) {
  // A cell takes two bytes, character and attribute: 80 x 25 gives 4000.
  w.area_bytes = w.width * w.height * 2;
}

void window_widen(Window& w) {
  if (!w.frame) return;
  w.top -= 1;
  w.left -= 1;
  w.width += 2;
  w.height += 2;
  window_measure(w);
}

void window_narrow(Window& w) {
  if (!w.frame) return;
  w.top += 1;
  w.left += 1;
  w.width -= 2;
  w.height -= 2;
  window_measure(w);
}

void window_allocate_buffer(std::optional<std::vector<std::uint8_t>>& buffer, int bytes) {
  try {
    // A negative size gives an empty buffer that still counts as present, since having a value is
    // what marks the window as keeping one.
    buffer.emplace(static_cast<std::size_t>(std::max(bytes, 0)), 0);
  } catch (const std::bad_alloc&) {
    buffer.reset();  // the window goes on without it
    report_error(900);
  }
}

void window_reallocate_buffers(Window& w) {
  if (w.image) window_allocate_buffer(w.image, w.area_bytes);
  if (w.background) window_allocate_buffer(w.background, w.area_bytes);
}

void window_activate(int window) {
  WindowModule& m = window_module();
  if (window < 0) window = m.current;
  if (!defined(window)) return;
  // Set before the early returns, so a window already on top, or one writing to a handle, still
  // becomes current.
  m.current = window;
  Window& w = record(window);
  if (window == m.top && w.displayed) return;
  if (w.output_handle >= 0) return;

  // The old top is about to be covered, and its cells can be read from the screen only until the
  // drawing below starts.
  if (m.top >= 0 && record(m.top).displayed) save_image(record(m.top));
  window_widen(w);
  fit_negative_rectangle(w);
  // Must precede the drawing, or the window would save its own cells as its background.
  if (w.background) save_rectangle(w, *w.background);
  // The image is reused only while the window is still displayed. After a deactivation it is drawn
  // blank again, with its frame and title.
  if (w.image && w.displayed) {
    restore_rectangle(w, *w.image);
  } else {
    draw_afresh(w);
  }
  window_narrow(w);
  w.displayed = true;
  raise_to_top(window);
}

void window_deactivate(int window) {
  WindowModule& m = window_module();
  int remembered = m.current;
  if (window < 0) window = m.current;
  if (!defined(window) || !record(window).displayed) return;
  // Noted now because m.top may change before the choice of repaint below.
  bool was_top = window == m.top;

  if (m.top >= 0 && record(m.top).displayed) save_image(record(m.top));
  Window& w = record(window);
  // Cleared before the repaint so that the walk over displayed windows leaves this one out.
  w.displayed = false;
  if (window != m.head) {
    // Read before unlinking, which resets previous to -1. The window then goes to the front of the
    // list, beneath the others.
    if (was_top) m.top = w.previous;
    display_list_unlink(window);
    display_list_insert_front(window);
  }

  m.current = window;
  // Nothing covers the top window, so putting back its background is enough. Otherwise the
  // rectangle is blanked and the displayed windows are redrawn from their images.
  if (was_top && w.background) {
    on_widened(w, [](Window& x) { restore_rectangle(x, *x.background); });
  } else {
    on_widened(
        w, [](Window& x) { blank_rectangle(x.top, x.left, x.height, x.width, x.text_attribute); });
    repaint_displayed_images();
  }
  // The top window becomes current if it is displayed; otherwise the window that was current on
  // entry stays so.
  m.current = m.top >= 0 && record(m.top).displayed ? m.top : remembered;
}

void window_frame(const FrameChars& chars, int attribute) {
  Window* w = window_current_record();
  if (!w) return;
  // Only the first frame shrinks the interior, for example from 10 x 20 to 8 x 18. A later call
  // just changes characters and attribute. The outer rectangle stays the same, so buffers made for
  // it still fit.
  if (!w->frame) {
    w->top += 1;
    w->left += 1;
    w->width -= 2;
    w->height -= 2;
    window_measure(*w);
  }
  w->frame = chars;
  if (attribute >= 0) w->frame_attribute = attribute;
}

void window_title(int row, int col, const char* text, int attribute) {
  Window* w = window_current_record();
  if (!w) return;
  w->title_row = row;
  w->title_col = col;
  // Only stores the title; it appears when the window is next drawn afresh. A null text removes
  // it.
  if (text) {
    w->title.emplace(text);
  } else {
    w->title.reset();
  }
  if (attribute >= 0) w->title_attribute = attribute;
}

int window_attribute(int attribute) {
  Window* w = window_current_record();
  if (!w) return -1;
  if (attribute >= 0) w->text_attribute = attribute;
  return w->text_attribute;
}

void window_keep_image() {
  Window* w = window_current_record();
  if (!w) return;
  // Sized for the widened rectangle, because images are saved and restored with the frame
  // included.
  on_widened(*w, [](Window& x) { window_allocate_buffer(x.image, x.area_bytes); });
}

void window_keep_background() {
  Window* w = window_current_record();
  if (!w) return;
  on_widened(*w, [](Window& x) { window_allocate_buffer(x.background, x.area_bytes); });
}

int window_set_width(int columns) {
  Window* w = window_current_record();
  if (!w) return 0;
  if (columns > 0 && columns != w->width) {
    w->width = columns;
    on_widened(*w, [](Window& x) { window_reallocate_buffers(x); });
  }
  return w->width;
}

int window_set_height(int rows) {
  Window* w = window_current_record();
  if (!w) return 0;
  if (rows > 0 && rows != w->height) {
    w->height = rows;
    on_widened(*w, [](Window& x) { window_reallocate_buffers(x); });
  }
  return w->height;
}

int window_output_handle(int handle) {
  Window* w = window_current_record();
  if (!w) return -1;
  int previous = w->output_handle;
  // -1 is itself a setting, back to the screen, so a query needs a lower value.
  if (handle >= -1) w->output_handle = handle;
  return previous;
}

}  // namespace cb
