#include "clubbook/report/report_game_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/report/report_line.h"
#include "clubbook/report/report_write.h"

namespace cb {

namespace {

constexpr int kDateShown = kDdmmyyLength;
constexpr int kNumberShown = 4;  // the grade format of the movement and the total
constexpr std::string_view kInputError = "xxx";
constexpr std::string_view kNoMovement = "----";

ReportPlace piece_place(const ReportLine& line, const GamePiece& piece, bool first) {
  if (first) return line.next_line(piece.col);
  if (piece.col >= 0) return line.same_line(piece.col);
  return line.after_blanks(piece.blanks);
}

void put_movement(ReportLine& line, ReportPlace place, const ReportState& state,
                  GameOutcome outcome) {
  double movement = state.settings.movement;
  if (outcome == GameOutcome::kWin) {
    line.grade(place, movement);
  } else if (outcome == GameOutcome::kLoss) {
    line.grade(place, -movement);
  } else {
    line.put(place, kNoMovement);
  }
}

void put_piece(ReportLine& line, ReportPlace place, const GamePiece& piece,
               const ReportState& state, GameOutcome outcome) {
  switch (piece.kind) {
    case GamePieceKind::kField:
      line.field(place, piece.span);
      break;
    case GamePieceKind::kDate:
      line.game_date(place, piece.date, piece.span);
      break;
    case GamePieceKind::kResult:
      if (outcome == GameOutcome::kError) {
        line.put(place, kInputError);
      } else {
        line.field(place, piece.span);
      }
      break;
    case GamePieceKind::kMovement:
      put_movement(line, place, state, outcome);
      break;
    case GamePieceKind::kTotal:
      line.grade(place, state.tallies.gradings_total);
      break;
  }
}

// A field's bytes, most often a few: copied in place rather than through a call.
inline void copy_small(char* to, const char* from, int n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n < 4) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(n));
  }
}

// The grade format of a value, when it is exactly kNumberShown characters.
bool number_shown(double value, char* out) {
  if (small_grade_chars(value, out)) return true;
  std::string_view text = grade_chars(value);
  if (text.size() != kNumberShown) return false;
  std::memcpy(out, text.data(), kNumberShown);
  return true;
}

}  // namespace

void write_game_line(const GameLinePieces& pieces, ReportState& state, GameOutcome outcome) {
  ReportLine line(state.output);
  bool first = true;
  for (const GamePiece& piece : pieces) {
    put_piece(line, piece_place(line, piece, first), piece, state, outcome);
    first = false;
  }
  line.write();
}

GameLinePlan::GameLinePlan(const GameLinePieces& pieces, const ReportSettings& settings) {
  std::memset(line_, ' ', sizeof line_);
  usable_ = number_shown(settings.movement, won_) && number_shown(-settings.movement, lost_) &&
            lay_out(pieces);
}

// The columns each piece takes when every field shows its full width, as ReportLine would
// place them; false when some piece would not go into the line's buffer there.
bool GameLinePlan::lay_out(const GameLinePieces& pieces) {
  if (pieces.empty()) return false;
  const char* low = nullptr;
  const char* high = nullptr;
  int end = 0;
  for (const GamePiece& piece : pieces) {
    int col = piece.col;
    if (&piece != &pieces.front() && col < 0) col = end + piece.blanks;
    if (col < end) return false;
    Copy copy{col, piece.span.at, piece.span.width};
    if (piece.kind == GamePieceKind::kMovement || piece.kind == GamePieceKind::kTotal) {
      copy.width = kNumberShown;
      (piece.kind == GamePieceKind::kMovement ? movements_ : totals_).push_back(col);
    } else {
      if (piece.span.at == nullptr) return false;
      low = low == nullptr ? piece.span.at : std::min(low, piece.span.at);
      high = std::max(high, piece.span.at + piece.span.width);
      if (piece.kind == GamePieceKind::kDate) {
        if (piece.span.width != kStoredDateLength) return false;
        copy.width = kDateShown;
        dates_.push_back(copy);
      } else {
        fields_.push_back(copy);
      }
      if (piece.kind == GamePieceKind::kResult) {
        results_.push_back(col);
        result_fits_error_ &= piece.span.width == static_cast<int>(kInputError.size());
      }
    }
    end = col + copy.width;
    if (end > kLineRoom) return false;
  }
  end_ = end;
  // A field's blocks may reach into the record's bytes after it up to the end of the last
  // field the line prints; those bytes exist in every record the plan prints.
  std::vector<Copy> exact;
  for (const Copy& copy : fields_) {
    bool in_block = copy.width <= kBlock && copy.from + kBlock <= high;
    (in_block ? blocks_ : exact).push_back(copy);
  }
  fields_ = std::move(exact);
  checked_ = low;
  checked_length_ = low == nullptr ? 0 : static_cast<std::size_t>(high - low);
  return end_ > 0;
}

// The blocks in column order: each runs past its field into the blanks after it and into the
// pieces further on, so the blanks are put back at once, and the pieces after it are written
// later (the other fields after all the blocks).
void GameLinePlan::copy_fields() {
  static constexpr char kBlanks[kBlock + 1] = "                ";
  for (const Copy& c : blocks_) {
    char block[kBlock];
    std::memcpy(block, c.from, kBlock);
    char* to = line_ + c.col;
    std::memcpy(to, block, kBlock);
    std::memcpy(to + c.width, kBlanks, kBlock);
  }
  for (const Copy& c : fields_) copy_small(line_ + c.col, c.from, c.width);
}

bool GameLinePlan::write(ReportState& state, GameOutcome outcome) {
  if (!usable_ || end_ > state.output.width()) return false;
  if (checked_length_ > 0 && std::memchr(checked_, '\0', checked_length_) != nullptr) return false;
  bool error = outcome == GameOutcome::kError;
  if (error && !result_fits_error_) return false;
  char total[kNumberShown];
  if (!totals_.empty() && !number_shown(state.tallies.gradings_total, total)) return false;
  copy_fields();
  for (const Copy& c : dates_) stored_date_as_ddmmyy(c.from, line_ + c.col);
  if (error) {
    for (int col : results_) std::memcpy(line_ + col, kInputError.data(), kInputError.size());
  }
  const char* movement = outcome == GameOutcome::kWin    ? won_
                         : outcome == GameOutcome::kLoss ? lost_
                                                         : kNoMovement.data();
  for (int col : movements_) std::memcpy(line_ + col, movement, kNumberShown);
  for (int col : totals_) std::memcpy(line_ + col, total, kNumberShown);
  state.output.next_line(line_, end_);
  return true;
}

}  // namespace cb
