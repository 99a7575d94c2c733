#include "clubbook/ui/window_handle_output.h"

#include "clubbook/platform/platform.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

// The window's stream with its head at the write position, which the window's other
// operations may have set.
HandleStream& stream_at_head(Window& w) {
  w.stream.set_width(w.width);
  w.stream.place_head(w.write_row, w.write_col);
  return w.stream;
}

// The stream's bytes to the handle; the write position is where the head now stands.
void send(Window& w) {
  HandleStream& stream = w.stream;
  w.write_row = stream.row();
  w.write_col = stream.column();
  if (stream.size() > 0) handle_write(w.output_handle, stream.data(), stream.size());
  stream.drop(stream.size());
}

}  // namespace

void handle_output_text(Window& w, int row, int col, const char* text, int length) {
  stream_at_head(w).text(row, col, text, length);
  send(w);
}

void handle_output_move(Window& w, int row, int col) {
  stream_at_head(w).move(row, col);
  send(w);
}

void window_form_feed() {
  Window* w = window_current_record();
  if (!w) return;
  stream_at_head(*w).form_feed();
  send(*w);
}

}  // namespace cb
