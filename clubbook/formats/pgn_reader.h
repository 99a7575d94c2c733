// Games in PGN, the chess programs' export format: each game's tag pairs ([White "Ann"], with
// \" and \\ escapes in the string), then its movetext: move numbers, moves, comments in braces
// and after ";", variations in parentheses (nested), NAGs ($3), "!?"-style annotations, and a
// result that ends the game (1-0, 0-1, 1/2-1/2, *). A line beginning with "%" is left out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb {

struct PgnGame {
  long line = 0;  // the line the game begins on, from 1
  // Names and values as views into the text read (a value with escapes: into the game's own
  // copy of it without them), valid while the text is.
  std::vector<std::pair<std::string_view, std::string_view>> tags;
  std::vector<std::unique_ptr<std::string>> unescaped;  // what those views lead into
  int plies = 0;            // the moves of the main line, each side's counted
  std::string termination;  // the result that ended the movetext, "" when the file ended first

  // The value of a tag ("" when the game has none).
  std::string tag(std::string_view name) const;
  bool has_tag(std::string_view name) const;
};

// Why a file cannot be read ("unclosed brace"), on line; what is empty when it can.
struct PgnProblem {
  std::string what;
  long line = 0;
};

// Reads the games one after another, handing each to take as it ends (the game is the reader's
// own, made anew for the next one; take may move it away). A file that cannot be read gives
// its problem, found wherever it lies: the games taken before it are then to be dropped.
PgnProblem pgn_read_each(std::string_view text, const std::function<void(PgnGame&)>& take);

struct PgnFile {
  std::vector<PgnGame> games;  // their views lead into the text, which is to outlive them
  // Why the file cannot be read ("unclosed brace"), on problem_line; "" when it can.
  std::string problem;
  long problem_line = 0;
};

// Every game of the file; none when it cannot be read.
PgnFile pgn_read(std::string_view text);

}  // namespace cb
