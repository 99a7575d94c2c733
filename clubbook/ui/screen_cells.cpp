// The lowest screen layer: cells written straight into video memory, raw copies of a
// rectangle between video memory and a buffer, and the BIOS blank of a rectangle. Cells are
// addressed linearly, so a write wider than the screen runs on into the next row; only the
// ends of video memory clip.
#include <algorithm>
#include <cstring>

#include "clubbook/platform/platform.h"
#include "clubbook/ui/window_module.h"

namespace cb {

namespace {

// The part of [offset, offset + count) that lies inside video memory, as (offset, skipped
// bytes at the start, count); count <= 0 when nothing is left.
struct ClippedSpan {
  long offset;
  long skipped;
  long count;
};

ClippedSpan clip_span(long offset, long count) {
  ClippedSpan span{offset, 0, count};
  if (span.offset < 0) {
    span.skipped = -span.offset;
    span.count -= span.skipped;
    span.offset = 0;
  }
  span.count = std::min(span.count, static_cast<long>(screen_bytes()) - span.offset);
  return span;
}

long cell_offset(int row, int col) {
  return static_cast<long>(row) * screen_bytes_per_row() + static_cast<long>(col) * 2;
}

}  // namespace

int screen_bytes_per_row() {
  return window_module().columns * 2;
}

int screen_bytes() {
  return std::min(screen_bytes_per_row() * window_module().rows, kScreenBytes);
}

void screen_write_cells(int row, int col, const char* text, int count, int attribute) {
  if (!text || count <= 0) return;
  ClippedSpan span = clip_span(cell_offset(row, col), 2L * count);
  if (span.count <= 0) return;
  std::uint8_t* cell = video().bytes() + span.offset;
  const char* ch = text + span.skipped / 2;
  for (long i = 0; i < span.count / 2; ++i) {
    *cell++ = static_cast<std::uint8_t>(ch[i]);
    *cell++ = static_cast<std::uint8_t>(attribute);
  }
}

void save_rectangle(const Window& w, std::vector<std::uint8_t>& buffer) {
  long row_bytes = 2L * w.width;
  for (int i = 0; i < w.height; ++i) {
    long at = row_bytes * i;
    if (at + row_bytes > static_cast<long>(buffer.size())) return;
    ClippedSpan span = clip_span(cell_offset(w.top + i, w.left), row_bytes);
    if (span.count <= 0) continue;
    std::memcpy(buffer.data() + at + span.skipped, video().bytes() + span.offset, span.count);
  }
}

void restore_rectangle(const Window& w, const std::vector<std::uint8_t>& buffer) {
  long row_bytes = 2L * w.width;
  for (int i = 0; i < w.height; ++i) {
    long at = row_bytes * i;
    if (at + row_bytes > static_cast<long>(buffer.size())) return;
    ClippedSpan span = clip_span(cell_offset(w.top + i, w.left), row_bytes);
    if (span.count <= 0) continue;
    std::memcpy(video().bytes() + span.offset, buffer.data() + at + span.skipped, span.count);
  }
}

void blank_rectangle(int top, int left, int height, int width, int attribute) {
  if (height <= 0 || width <= 0) return;
  platform_scroll(top, left, top + height - 1, left + width - 1, 0, attribute);
}

}  // namespace cb
