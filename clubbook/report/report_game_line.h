// The game line of the two analysis reports as a list of pieces, each a field (or the result,
// the movement or the running total) at a column or after a number of blanks.
//
// write_game_line sends the line piece by piece through a ReportLine: that is the general way,
// right for every record and every output. GameLinePlan lays the same pieces out once per
// report: each piece is as wide as its field, so while a record holds no NUL in the bytes the
// line prints and the line fits the output's width, every piece lands at a column known in
// advance and the line is made by copying the field bytes into one buffer. Any other line (a
// damaged record, a result field that "xxx" does not fill, a narrow output) is left to
// write_game_line, so its bytes are those it has always had.
#pragma once

#include <utility>
#include <vector>

#include "clubbook/report/report_state.h"
#include "clubbook/report/report_tally.h"
#include "clubbook/store/store.h"

namespace cb {

enum class GamePieceKind {
  kField,     // the field's stored characters
  kDate,      // the stored date shown as DDMMYY
  kResult,    // the result as stored, "xxx" for an input error
  kMovement,  // the movement won or lost, "----" for a draw or an error
  kTotal,     // the gradings total after this game
};

struct GamePiece {
  GamePieceKind kind;
  int col;  // on the line, or -1 to follow the piece before after `blanks` blanks
  int blanks;
  FieldSpan span;  // of the field a field, date or result piece shows
  FieldRef date;   // kDate: the field, read through the date picture when its span is not 8 wide
};

// The first piece is placed on the next line; each of the others on the same line.
using GameLinePieces = std::vector<GamePiece>;

void write_game_line(const GameLinePieces& pieces, ReportState& state, GameOutcome outcome);

class GameLinePlan {
 public:
  explicit GameLinePlan(const GameLinePieces& pieces, const ReportSettings& settings);

  // Writes the line and returns true when the plan holds for the current record; false writes
  // nothing.
  bool write(ReportState& state, GameOutcome outcome);

 private:
  struct Copy {
    int col;
    const char* from;  // the field's bytes in the record buffer
    int width;
  };
  static constexpr int kLineRoom = 256;  // as ReportLine's room
  static constexpr int kBlock = 16;

  bool lay_out(const GameLinePieces& pieces);
  void copy_fields();

  bool usable_ = false;
  int end_ = 0;                     // the line's length from column 0
  std::vector<Copy> blocks_;        // the field and result pieces copied as a block of kBlock
                                    // bytes, which stays within the bytes the line prints from
  std::vector<Copy> fields_;        // and those copied byte for byte
  std::vector<Copy> dates_;         // shown as DDMMYY
  std::vector<int> results_;        // the columns of the result pieces, for "xxx"
  std::vector<int> movements_;      // the columns of the movement pieces
  std::vector<int> totals_;         // and of the running totals
  const char* checked_ = nullptr;   // the record bytes the line prints lie in
  std::size_t checked_length_ = 0;  // [checked_, checked_ + checked_length_)
  bool result_fits_error_ = true;   // "xxx" is as wide as every result field
  char won_[4], lost_[4];           // the movement columns, worked out once
  // Blanks where no piece stands; a block copy may run past its field, and the blanks then put
  // back run a block past the field's end.
  char line_[kLineRoom + kBlock];
};

// A report's game line: written by its plan where the plan holds, else piece by piece.
class ReportGameLine {
 public:
  ReportGameLine(GameLinePieces pieces, const ReportSettings& settings)
      : pieces_(std::move(pieces)), plan_(pieces_, settings) {}
  void write(ReportState& state, GameOutcome outcome) {
    if (!plan_.write(state, outcome)) write_game_line(pieces_, state, outcome);
  }

 private:
  GameLinePieces pieces_;
  GameLinePlan plan_;
};

}  // namespace cb
