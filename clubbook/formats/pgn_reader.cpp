/*
 * Walks the text once from front to back, with step() choosing a handler by the character at at_.
 * A handler moves at_ on or records a problem, and read() stops at the first problem. Tags and
 * movetext tokens gather in the single game_, which end_game() hands to take at a result or at a
 * tag that follows movetext; read() hands over a game still open at the end. Tag names and
 * unescaped values are views into the text.
 */
#include "clubbook/formats/pgn_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace cb {

namespace {

// What each byte may be: looked up once per byte, the same in every locale.
enum CharClass : unsigned char {
  kDigit = 1,    // 0-9
  kTagName = 2,  // letters, digits and "_"
  kSymbol = 4,   // a move's or a result's characters: those and + # = : - /
};

// The classes are bits, so a byte can be in several: a digit carries all three (7), a letter or
// "_" two (6), "+" only kSymbol (4).
constexpr std::array<unsigned char, 256> kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (digit) classes[c] |= kDigit;
    if (digit || letter || c == '_') classes[c] |= kTagName | kSymbol;
  }
  for (char c : {'+', '#', '=', ':', '-', '/'}) classes[static_cast<unsigned char>(c)] |= kSymbol;
  return classes;
}();

bool is(char c, CharClass wanted) {
  // A char may be signed: without the cast a byte from 0x80 up could index before the table.
  return (kClasses[static_cast<unsigned char>(c)] & wanted) != 0;
}

bool is_termination(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

class PgnReader {
 public:
  PgnReader(std::string_view text, const std::function<void(PgnGame&)>& take)
      : text_(text), take_(take) {}

  PgnProblem read() {
    while (problem_.what.empty() && at_ < text_.size()) step();
    // Checked before the last game is handed over, so an unclosed variation gives a problem and
    // not that game.
    if (problem_.what.empty() && depth_ > 0) fail(variation_line_, "unclosed parenthesis");
    if (problem_.what.empty() && open_) take_(game_);
    return std::move(problem_);
  }

 private:
  void fail(long line, const char* what) {
    problem_.what = what;
    problem_.line = line;
  }

  char peek() const { return text_[at_]; }
  void advance() {
    if (text_[at_++] == '\n') ++line_;
  }

  // A game is begun by its first tag or its first movetext token.
  PgnGame& game() {
    if (!open_) {
      // made anew in place: the lists keep their room from game to game
      game_.line = line_;
      game_.tags.clear();
      game_.unescaped.clear();
      game_.plies = 0;
      game_.termination.clear();
      open_ = true;
    }
    return game_;
  }
  void end_game() {
    take_(game_);
    open_ = false;
    in_movetext_ = false;
  }

  void step() {
    char c = peek();
    bool line_start = at_ == 0 || text_[at_ - 1] == '\n';
    if (c == '%' && line_start) return skip_line();
    if (c == '[') return tag_pair();
    if (c == '{') return comment();
    if (c == ';') return skip_line();
    if (c == '(') return open_variation();
    if (c == ')') return close_variation();
    if (c == '*') {
      advance();
      return termination("*");
    }
    if (c == '$') return nag();
    if (is(c, kSymbol)) return symbol();
    advance();  // blanks, periods, annotations (! and ?), anything else
  }

  // To the end of the line (the line end stays).
  void skip_line() {
    // Leaving the line end in place lets the next step() count it through advance().
    std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end;
  }
  // Moves to the position, counting the lines passed.
  void skip_to(std::size_t to) {
    line_ += std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_),
                        text_.begin() + static_cast<std::ptrdiff_t>(to), '\n');
    at_ = to;
  }

  void tag_pair() {
    long line = line_;
    if (in_movetext_ && open_) end_game();  // a game whose result was never written
    advance();
    auto unclosed = [&] { fail(line, "unclosed tag pair"); };
    auto blanks = [&] {
      while (at_ < text_.size() && (peek() == ' ' || peek() == '\t')) advance();
    };
    blanks();
    std::size_t name_start = at_;
    while (at_ < text_.size() && is(peek(), kTagName)) ++at_;
    std::string_view name = text_.substr(name_start, at_ - name_start);
    blanks();
    if (name.empty() || at_ >= text_.size() || peek() != '"') return unclosed();
    ++at_;
    // The value ends at the first quote without a backslash before it, on the same line.
    std::size_t start = at_;
    std::size_t end = text_.find_first_of("\"\\\n", at_);
    std::string value;
    bool escaped = false;
    // For a value written a\"b the loop copies a, then the quote, and finds the closing quote; b
    // is appended after the loop. A backslash before any other character is kept. With no
    // backslash at all, value stays empty and the view into the text serves.
    while (end != std::string_view::npos && text_[end] == '\\') {
      escaped = true;
      value.append(text_.substr(at_, end - at_));
      at_ = end + 1;
      if (at_ < text_.size() && (peek() == '"' || peek() == '\\')) {
        value += peek();
        ++at_;
      } else {
        value += '\\';
      }
      end = text_.find_first_of("\"\\\n", at_);
    }
    if (end == std::string_view::npos || text_[end] == '\n') return unclosed();
    if (escaped) value.append(text_.substr(at_, end - at_));
    std::string_view view = text_.substr(start, end - start);
    at_ = end + 1;
    blanks();
    if (at_ >= text_.size() || peek() != ']') return unclosed();
    advance();
    PgnGame& g = game();
    if (escaped) {
      // Held by pointer because the view leads into the string itself: a short string may keep its
      // characters inside the object, which would move as the list grows.
      g.unescaped.push_back(std::make_unique<std::string>(std::move(value)));
      view = *g.unescaped.back();
    }
    g.tags.emplace_back(name, view);
  }

  void comment() {
    long line = line_;
    std::size_t end = text_.find('}', at_);
    if (end == std::string_view::npos) return fail(line, "unclosed brace");
    skip_to(end + 1);
  }

  void open_variation() {
    // Only the outermost opening is remembered, as the line to name if the text ends inside it.
    if (depth_ == 0) variation_line_ = line_;
    ++depth_;
    advance();
  }

  void close_variation() {
    if (depth_ == 0) return fail(line_, "a closing parenthesis without its opening one");
    --depth_;
    advance();
  }

  void nag() {
    // Taking the digits here keeps symbol() from reading them as a move number, which would begin
    // a game.
    ++at_;
    while (at_ < text_.size() && is(peek(), kDigit)) ++at_;
  }

  // Takes the longest run of symbol characters, so 1/2-1/2, O-O and e8=Q+ are each one token.
  // Results are tested first, since they would otherwise count as moves. In "1. e4 (1. d4) e5 1-0"
  // the numbers are not counted, d4 is left out for its depth, and plies ends at 2.
  void symbol() {
    std::size_t start = at_;
    while (at_ < text_.size() && is(peek(), kSymbol)) ++at_;
    std::string_view token = text_.substr(start, at_ - start);
    if (is_termination(token)) return termination(token);
    bool move_number =
        std::all_of(token.begin(), token.end(), [](char c) { return is(c, kDigit); });
    PgnGame& g = game();
    in_movetext_ = true;
    if (!move_number && depth_ == 0) ++g.plies;
  }

  void termination(std::string_view token) {
    if (depth_ > 0) return;  // a result inside a variation ends nothing
    // With no game open, game() begins one, so a lone result still gives a game, without tags.
    game().termination = std::string(token);
    end_game();
  }

  std::string_view text_;
  const std::function<void(PgnGame&)>& take_;
  std::size_t at_ = 0;
  long line_ = 1;
  PgnProblem problem_;
  PgnGame game_;
  bool open_ = false;
  bool in_movetext_ = false;
  int depth_ = 0;
  long variation_line_ = 0;
};

}  // namespace

// With a repeated tag the first one wins; the result is a copy and does not depend on the text.
std::string PgnGame::tag(std::string_view name) const {
  for (const auto& [tag_name, value] : tags) {
    if (tag_name == name) return std::string(value);
  }
  return "";
}

bool PgnGame::has_tag(std::string_view name) const {
  for (const auto& tag_pair : tags) {
    if (tag_pair.first == name) return true;
  }
  return false;
}

PgnProblem pgn_read_each(std::string_view text, const std::function<void(PgnGame&)>& take) {
  return PgnReader(text, take).read();
}

PgnFile pgn_read(std::string_view text) {
  PgnFile file;
  // Moving a game keeps its views good: they lead into the text or into strings held by pointer,
  // and neither moves with it.
  PgnProblem problem =
      pgn_read_each(text, [&](PgnGame& game) { file.games.push_back(std::move(game)); });
  if (!problem.what.empty()) file.games.clear();
  file.problem = std::move(problem.what);
  file.problem_line = problem.line;
  return file;
}

}  // namespace cb
