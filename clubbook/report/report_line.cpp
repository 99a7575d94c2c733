#include "clubbook/report/report_line.h"

#include <cstring>

#include "clubbook/expr/convert.h"

namespace cb {

namespace {

// Where the pending text may start so that the blanks before the first piece go out with the
// text, in the one write: from column 0 of a line below the print head, from the head on its
// own line; a piece before the head starts where it stands (the output sends a form feed).
int pending_start(const ReportOutput& out, ReportPlace place) {
  if (place.row > out.row()) return 0;
  if (place.row == out.row() && place.col >= out.column()) return out.column();
  return place.col;
}

}  // namespace

// The room is kept blank between lines, so the gaps between pieces cost nothing.
ReportLine::ReportLine(ReportOutput& out)
    : out_(out), width_(out.width()), row_(out.row()), end_(out.column()) {
  std::memset(pending_, ' ', sizeof pending_);
}

void ReportLine::put_apart(ReportPlace place, std::string_view text) {
  int length = static_cast<int>(text.size());
  bool fits = place.col >= 0 && place.col + length <= width_;
  bool continues = start_ >= 0 && place.row == row_ && place.col >= end_;
  if (fits && (start_ < 0 || continues)) {
    int start = start_ < 0 ? pending_start(out_, place) : start_;
    if (place.col - start + length <= kPendingRoom) {
      start_ = start;
      if (length > 0) std::memcpy(pending_ + place.col - start_, text.data(), text.size());
      pending_length_ = place.col - start_ + length;
      row_ = place.row;
      end_ = place.col + length;
      return;
    }
  }
  write();
  out_.text(place.row, place.col, text.data(), length);
  row_ = out_.row();
  end_ = out_.column();
}

void ReportLine::field(ReportPlace place, FieldRef field) {
  put(place, field_chars(field));
}

void ReportLine::field(ReportPlace place, FieldSpan field) {
  put(place, span_chars(field));
}

void ReportLine::game_date(ReportPlace place, FieldRef date) {
  put(place, game_date_chars(date));
}

void ReportLine::game_date(ReportPlace place, FieldRef date, FieldSpan span) {
  if (span.at == nullptr || span.width != kStoredDateLength) return game_date(place, date);
  char shown[kStoredDateLength];
  put(place, game_date_chars(span, shown));
}

void ReportLine::grade(ReportPlace place, double value) {
  put(place, grade_chars(value));
}

void ReportLine::write() {
  if (start_ < 0) return;
  out_.text(row_, start_, pending_, pending_length_);
  std::memset(pending_, ' ', static_cast<std::size_t>(pending_length_));
  pending_length_ = 0;
  start_ = -1;
}

}  // namespace cb
