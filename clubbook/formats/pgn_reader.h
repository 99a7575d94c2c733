// Games in PGN, the chess programs' export format: each game's tag pairs ([White "Ann"], with
// \" and \\ escapes in the string), then its movetext: move numbers, moves, comments in braces
// and after ";", variations in parentheses (nested), NAGs ($3), "!?"-style annotations, and a
// result that ends the game (1-0, 0-1, 1/2-1/2, *). A line beginning with "%" is left out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb {

struct PgnGame {
  long line = 0;  // the line the game begins on, from 1
  std::vector<std::pair<std::string, std::string>> tags;
  int plies = 0;            // the moves of the main line, each side's counted
  std::string termination;  // the result that ended the movetext, "" when the file ended first

  // The value of a tag ("" when the game has none).
  std::string tag(std::string_view name) const;
  bool has_tag(std::string_view name) const;
};

struct PgnFile {
  std::vector<PgnGame> games;
  // Why the file cannot be read ("unclosed brace"), on problem_line; "" when it can.
  std::string problem;
  long problem_line = 0;
};

PgnFile pgn_read(std::string_view text);

}  // namespace cb
