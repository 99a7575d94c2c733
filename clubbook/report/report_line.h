// One printed line built from its pieces and sent with a single write to the report's output,
// so that a game line costs one write rather than one for every column and every gap. The bytes
// are those that writing the pieces one by one would send: a gap becomes blanks, and a piece
// that lies before the end of the line or would pass the output's right edge is written on its
// own, where the output puts it. The pending text lives in the line itself, so building a line
// allocates nothing; a line longer than that room goes out in more than one write.
#pragma once

#include <cstring>
#include <string_view>

#include "clubbook/report/report_output.h"
#include "clubbook/report/report_write.h"
#include "clubbook/store/store.h"

namespace cb {

class ReportLine {
 public:
  explicit ReportLine(ReportOutput& out);  // at the output's print head

  ReportPlace next_line(int col) const { return {row_ + 1, col}; }
  ReportPlace same_line(int col) const { return {row_, col}; }
  ReportPlace after_blanks(int blanks) const { return {row_, end_ + blanks}; }

  // Inline for the piece that continues a pending line within the width and the room, as
  // nearly every piece of a report line does; put_apart takes the others.
  void put(ReportPlace place, std::string_view text) {
    int length = static_cast<int>(text.size());
    int at = place.col - start_;
    if (start_ >= 0 && place.row == row_ && place.col >= end_ && place.col + length <= width_ &&
        at + length <= kPendingRoom) {
      std::memcpy(pending_ + at, text.data(), text.size());
      pending_length_ = at + length;
      end_ = place.col + length;
      return;
    }
    put_apart(place, text);
  }
  void field(ReportPlace place, FieldRef field);
  void field(ReportPlace place, FieldSpan field);
  void game_date(ReportPlace place, FieldRef date);
  // The date's span is read when the field is 8 wide, as dBASE's dates are; else the field.
  void game_date(ReportPlace place, FieldRef date, FieldSpan span);
  void grade(ReportPlace place, double value);

  // Sends what is pending; the print head is then at the end of the line. Nothing else may
  // write to the output while a line is pending.
  void write();

 private:
  static constexpr int kPendingRoom = 256;

  void put_apart(ReportPlace place, std::string_view text);

  ReportOutput& out_;
  int width_;       // of the output
  int row_;         // of the line's end
  int end_;         // column where the line ends
  int start_ = -1;  // column of the first pending piece; -1 with nothing pending
  int pending_length_ = 0;
  char pending_[kPendingRoom];
};

}  // namespace cb
