// Sizes, default templates, formatting and storing of entry fields, and showing one field.
#include <algorithm>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/ui/entry_module.h"
#include "clubbook/ui/window.h"

namespace cb {

namespace {

// Used both to format a date and as its working template, so that the literals of the template
// fall on the separators of the shown text.
constexpr const char* kDefaultDatePicture = "DD/MM/YY";
// double_to_text and date_format give at most this many characters.
constexpr int kLongestConversion = kConversionBufferSize - 2;

int picture_length(const EntryField& f) {
  return f.picture ? static_cast<int>(std::strlen(f.picture)) : 0;
}

const char* date_picture(const EntryField& f) {
  return f.picture ? f.picture : kDefaultDatePicture;
}

// Index of the first '.' among the first count characters of text, -1 when none.
int first_point(const char* text, int count) {
  // A NUL ends the search too, since the text may be shorter than count.
  for (int i = 0; i < count && text[i]; ++i) {
    if (text[i] == '.') return i;
  }
  return -1;
}

// The length comes from the first source that gives one: an explicit size, the picture, then the
// stored date length or the present text. An empty text still gets length 1, so the field has a
// position to edit.
void size_text_kinds(EntryField& f) {
  if (f.data_length <= 0) f.data_length = picture_length(f);
  if (f.data_length <= 0) {
    f.data_length =
        f.kind == 'D'
            ? kStoredDateLength
            : static_cast<int>(strnlen(static_cast<const char*>(f.data), kEntryMaxDataLength));
  }
  if (f.data_length <= 0) f.data_length = 1;
  // Dates and numbers are formatted through the conversion buffer, which holds less.
  f.data_length = std::min(f.data_length, f.kind == 'C' ? kEntryMaxDataLength : kLongestConversion);
  // A width below data_length is kept: the field then shows part of the value and Reader scrolls
  // it.
  if (f.width <= 0 || f.width > f.data_length) f.width = f.data_length;
  if (f.kind != 'N') return;
  const char* source = f.picture ? f.picture : static_cast<const char*>(f.data);
  // A '.' found in the picture or the stored text overrides decimals set earlier. With "999.99"
  // the length is 6 and the point is at 3, giving 6 - (3 + 1) = 2 decimals. Without a point, known
  // decimals stay and unknown ones become 0.
  int point = first_point(source, f.data_length);
  if (point >= 0) {
    f.decimals = f.data_length - (point + 1);
  } else if (f.decimals < 0) {
    f.decimals = 0;
  }
}

// An explicit width wins over the picture's length, and the defaults are 8 for l and 4 for i.
// data_length follows width, so these kinds do not scroll.
void size_integer_kinds(EntryField& f) {
  if (f.width <= 0) f.width = picture_length(f);
  if (f.width <= 0) f.width = f.kind == 'l' ? 8 : 4;
  f.width = std::min(f.width, kEntryMaxDataLength);
  f.data_length = f.width;
}

void size_double(EntryField& f) {
  // Here the picture wins over any width or decimals set before: "##.##" gives width 5 and 2
  // decimals.
  if (f.picture) {
    int length = picture_length(f);
    int point = first_point(f.picture, length);
    f.decimals = point >= 0 ? length - point - 1 : 0;
    f.width = length;
  } else {
    if (f.width <= 0) f.width = 8;
    if (f.decimals < 0) f.decimals = 2;
  }
  f.width = std::clamp(f.width, 1, kLongestConversion);
  // Keeps width - decimals - 1, the place of the point, from going negative.
  if (f.decimals >= f.width) f.decimals = 0;
  f.data_length = f.width;
}

// The numeric template: '#' repeated width times, '.' width - decimals - 1 from the left.
void numeric_template(const EntryField& f, char* out) {
  std::memset(out, '#', f.width);
  out[f.width] = 0;
  // Width 8 with 2 decimals puts the point at 5, giving "#####.##". Integer fields still have
  // decimals at -1 and so get no point.
  int point = f.width - f.decimals - 1;
  if (f.decimals >= 1 && point >= 0) out[point] = '.';
}

void format_text(EntryField& f, char* buffer) {
  char* text = static_cast<char*>(f.data);
  int point = f.data_length - f.decimals - 1;
  // The point is written into the bound memory itself, not just the edit buffer, so formatting an
  // N field can change the record buffer. With length 6 and 2 decimals it goes to offset 3.
  if (f.kind == 'N' && f.decimals > 0 && point >= 0) text[point] = '.';
  std::memcpy(buffer, text, f.data_length);
  int length = std::min(picture_length(f), f.data_length);
  for (int i = 0; i < length; ++i) {
    if (entry_is_literal(f.picture, i)) buffer[i] = f.picture[i];
  }
}

bool is_true_letter(char c) {
  return c == 'Y' || c == 'T' || c == 't' || c == 'y';
}

}  // namespace

// Must run before a field is formatted or edited. It keeps data_length below kEntryBufferSize,
// which leaves room for the terminator, and can be repeated because sizes already above zero are
// kept or recalculated within the same limits.
void entry_work_out_sizes(EntryField& f) {
  switch (f.kind) {
    case 'L':
      f.width = f.data_length = 1;
      break;
    case 'i':
    case 'l':
      size_integer_kinds(f);
      break;
    case 'd':
      size_double(f);
      break;
    default:
      size_text_kinds(f);
  }
}

void entry_working_template(const EntryField& f, char* out) {
  out[0] = 0;
  if (f.picture) {
    std::strncpy(out, f.picture, kEntryBufferSize - 1);
    // strncpy writes no terminator when the picture fills the whole count.
    out[kEntryBufferSize - 1] = 0;
    return;
  }
  switch (f.kind) {
    case 'D':
      std::strcpy(out, kDefaultDatePicture);
      break;
    case 'L':
      std::strcpy(out, "L");
      break;
    case 'N':
    case 'd':
    case 'i':
      numeric_template(f, out);
      break;
    // Kinds C and l have no default template; the empty string set at the top is their result.
    default:
      break;
  }
}

int entry_format_value(EntryField& f, char* buffer) {
  int shown = f.data_length;
  switch (f.kind) {
    case 'd':
      std::memcpy(buffer, double_to_text(*static_cast<double*>(f.data), f.width, f.decimals),
                  f.width);
      shown = f.width;
      break;
    case 'i':
      long_to_text(*static_cast<std::int16_t*>(f.data), buffer, f.width);
      shown = f.width;
      break;
    case 'l':
      long_to_text(*static_cast<std::int32_t*>(f.data), buffer, f.width);
      shown = f.width;
      break;
    case 'D': {
      const char* text = date_format(static_cast<const char*>(f.data), date_picture(f));
      // The shown length of a date is that of its formatted text and may differ from data_length,
      // so callers must use the returned value.
      shown = static_cast<int>(std::strlen(text));
      std::memcpy(buffer, text, shown);
      break;
    }
    case 'L': {
      bool yes = *static_cast<std::int16_t*>(f.data) != 0;
      // Without a picture, or with one starting with 'L', the value shows as T or F; any other
      // picture gives Y or N.
      bool true_false = f.picture ? f.picture[0] == 'L' : true;
      buffer[0] = true_false ? (yes ? 'T' : 'F') : (yes ? 'Y' : 'N');
      shown = 1;
      break;
    }
    default:
      format_text(f, buffer);
  }
  buffer[shown] = 0;
  return shown;
}

void entry_store_value(EntryField& f, char* buffer, const char* working_template) {
  switch (f.kind) {
    case 'd':
      *static_cast<double*>(f.data) = text_to_double(buffer, f.width);
      break;
    case 'N': {
      double number = text_to_double(buffer, f.data_length);
      // The typed text is converted to a number and back, so the memory receives a uniformly
      // formatted value of data_length characters. No NUL is added, because in a record buffer the
      // next field may follow directly.
      std::memcpy(f.data, double_to_text(number, f.data_length, f.decimals), f.data_length);
      break;
    }
    case 'i':
      *static_cast<std::int16_t*>(f.data) =
          static_cast<std::int16_t>(text_to_long(buffer, f.width));
      break;
    case 'l':
      buffer[f.width] = 0;
      *static_cast<std::int32_t*>(f.data) = text_to_long(buffer, f.width);
      break;
    case 'D':
      std::memcpy(f.data, date_from_text(buffer, working_template), kStoredDateLength);
      break;
    // Y, y, T and t store 1; any other character, a blank included, stores 0.
    case 'L':
      *static_cast<std::int16_t*>(f.data) = is_true_letter(buffer[0]) ? 1 : 0;
      break;
    default:
      // Copies the literals of the picture along with the typed characters, as format_text and the
      // reader have put them into the buffer.
      std::memcpy(f.data, buffer, f.data_length);
  }
}

// Relies on sizes already worked out. It writes from the start of the text, so a field that was
// scrolled during editing shows its beginning again. A zero delimiter means none is drawn beside
// the field.
void entry_show_field(EntryField& f) {
  char buffer[kEntryBufferSize];
  entry_format_value(f, buffer);
  if (f.delimiters[0]) window_write_text(f.row, f.column - 1, &f.delimiters[0], 1);
  window_write_attribute(f.row, f.column, buffer, f.width, f.attribute);
  if (f.delimiters[1]) window_write_text(f.row, f.column + f.width, &f.delimiters[1], 1);
}

void entry_show_all() {
  Window* w = window_current_record();
  if (!w) return;
  int attribute = window_attribute(-1);
  for (int field = w->last_entry_field; EntryField* f = entry_field_record(field);
       field = f->previous) {
    entry_work_out_sizes(*f);
    entry_show_field(*f);
  }
  window_attribute(attribute);
}

}  // namespace cb
