#include "clubbook/formats/pgn_reader.h"

#include <cctype>

namespace cb {

namespace {

bool is_symbol_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '#' ||
         c == '=' || c == ':' || c == '-' || c == '/';
}

bool is_termination(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

class PgnReader {
 public:
  explicit PgnReader(std::string_view text) : text_(text) {}

  PgnFile read() {
    while (file_.problem.empty() && at_ < text_.size()) step();
    if (file_.problem.empty() && depth_ > 0) fail(variation_line_, "unclosed parenthesis");
    if (file_.problem.empty() && open_) file_.games.push_back(std::move(game_));
    if (!file_.problem.empty()) file_.games.clear();
    return std::move(file_);
  }

 private:
  void fail(long line, const char* what) {
    file_.problem = what;
    file_.problem_line = line;
  }

  char peek() const { return text_[at_]; }
  void advance() {
    if (text_[at_++] == '\n') ++line_;
  }

  // A game is begun by its first tag or its first movetext token.
  PgnGame& game() {
    if (!open_) {
      game_ = PgnGame();
      game_.line = line_;
      open_ = true;
    }
    return game_;
  }
  void end_game() {
    file_.games.push_back(std::move(game_));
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
    if (is_symbol_char(c)) return symbol();
    advance();  // blanks, periods, annotations (! and ?), anything else
  }

  void skip_line() {
    while (at_ < text_.size() && peek() != '\n') advance();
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
    std::string name;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
      name += peek();
      advance();
    }
    blanks();
    if (name.empty() || at_ >= text_.size() || peek() != '"') return unclosed();
    advance();
    std::string value;
    for (;;) {
      if (at_ >= text_.size() || peek() == '\n') return unclosed();
      char c = peek();
      advance();
      if (c == '"') break;
      if (c == '\\' && at_ < text_.size() && (peek() == '"' || peek() == '\\')) {
        c = peek();
        advance();
      }
      value += c;
    }
    blanks();
    if (at_ >= text_.size() || peek() != ']') return unclosed();
    advance();
    game().tags.emplace_back(std::move(name), std::move(value));
  }

  void comment() {
    long line = line_;
    while (at_ < text_.size() && peek() != '}') advance();
    if (at_ >= text_.size()) return fail(line, "unclosed brace");
    advance();
  }

  void open_variation() {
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
    advance();
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(peek()))) advance();
  }

  void symbol() {
    std::string token;
    while (at_ < text_.size() && is_symbol_char(peek())) {
      token += peek();
      advance();
    }
    if (is_termination(token)) return termination(token);
    bool move_number = token.find_first_not_of("0123456789") == std::string::npos;
    PgnGame& g = game();
    in_movetext_ = true;
    if (!move_number && depth_ == 0) ++g.plies;
  }

  void termination(const std::string& token) {
    if (depth_ > 0) return;  // a result inside a variation ends nothing
    game().termination = token;
    end_game();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  long line_ = 1;
  PgnFile file_;
  PgnGame game_;
  bool open_ = false;
  bool in_movetext_ = false;
  int depth_ = 0;
  long variation_line_ = 0;
};

}  // namespace

std::string PgnGame::tag(std::string_view name) const {
  for (const auto& [tag_name, value] : tags) {
    if (tag_name == name) return value;
  }
  return "";
}

bool PgnGame::has_tag(std::string_view name) const {
  for (const auto& tag_pair : tags) {
    if (tag_pair.first == name) return true;
  }
  return false;
}

PgnFile pgn_read(std::string_view text) {
  return PgnReader(text).read();
}

}  // namespace cb
