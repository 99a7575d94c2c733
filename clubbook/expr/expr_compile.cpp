// Compiling an expression's text into postfix code, in the work area: the code grows from the
// start of the area, the pending-operator stack lives in its last 128 bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "clubbook/expr/convert.h"
#include "clubbook/expr/expr.h"
#include "clubbook/expr/expr_code.h"
#include "clubbook/expr/expr_state.h"
#include "clubbook/expr/expr_table.h"
#include "clubbook/platform/error_report.h"

namespace cb {

namespace {

// Negative, so it cannot be mistaken for an operator table index on the stack.
constexpr std::int16_t kLevelMarker = -2;
constexpr int kOperatorStackEntries = kOperatorStackBytes / kWordSize;
constexpr std::size_t kLookupWordMax = 19;
constexpr std::size_t kFieldNameMax = 10;
// Function names shorter than this must be typed in full; longer ones may be abbreviated.
constexpr std::size_t kPrefixLookupMin = 4;
constexpr double kStrDefaultWidth = 10;
constexpr double kSubstrDefaultCount = 32767;

// The terminator is excluded, which is what stops skip_blanks at the end of the text.
bool is_blank(char c) {
  return c >= 1 && c <= 32;
}

// The dot belongs to names, so a field name needs a blank before a following .AND. or it is read
// as part of the name.
bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == ':' || c == '\\';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

bool starts_with_upper(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (upper(text[i]) != prefix[i]) return false;
  }
  return true;
}

// A one-pass translation to postfix: operands are emitted as they are read, while operators wait
// on the stack until one of lower or equal priority, or the end of the level, releases them.
// position_ is the single reading point that the compile methods move forward. A method that
// returns false has already reported the error, so callers just pass the false on.
class Compiler {
 public:
  Compiler(std::string_view text, ExprState& state)
      : text_(text.substr(0, text.find('\0'))),
        state_(state),
        code_(state.area),
        code_limit_(state.area_size - kOperatorStackBytes),
        stack_(state.area + code_limit_) {}

  // The code's length, or -1 after an error has been reported.
  int compile() {
    if (!emit_head() || !compile_level()) return -1;
    if (pending_ != 0) {
      fail(530);
      return -1;
    }
    // The end word must be in place before the type check, which reads up to it. The check starts
    // behind the head, so the source text there is not taken for an operand.
    if (!emit_word(kEndWord)) return -1;
    if (e4type_check(code_ + head_length_, length_ - head_length_, text_) < 0) return -1;
    return length_;
  }

 private:
  // Returning false lets a caller report and leave in one statement.
  bool fail(int number) {
    report_error(number, {text_});
    return false;
  }

  // Past the end this gives a terminator, so the parsing methods need no bounds test of their own.
  char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
  std::string_view rest() const { return text_.substr(position_); }

  void skip_blanks() {
    while (is_blank(peek())) ++position_;
  }

  // Emitting code.
  bool emit_bytes(const void* bytes, int count) {
    // The operator stack begins at code_limit_, so code growing past it would overwrite pending
    // operators.
    if (length_ + count > code_limit_) return fail(540);
    std::memcpy(code_ + length_, bytes, static_cast<std::size_t>(count));
    length_ += count;
    return true;
  }
  bool emit_word(std::int16_t word) { return emit_bytes(&word, kWordSize); }
  bool emit_number(double value) {
    return emit_word(kNumberConstant) && emit_bytes(&value, kDoubleSize);
  }
  // A character constant; the source text at the head of the block keeps its terminator.
  bool emit_text_constant(std::string_view text, bool terminated) {
    // Tested before the length is narrowed to a 16-bit word.
    if (text.size() > static_cast<std::size_t>(code_limit_)) return fail(540);
    auto length = static_cast<std::int16_t>(text.size() + (terminated ? 1 : 0));
    static const char kTerminator = '\0';
    return emit_word(kCharacterConstant) && emit_word(length) &&
           emit_bytes(text.data(), static_cast<int>(text.size())) &&
           (!terminated || emit_bytes(&kTerminator, 1));
  }

  // Without open tables the table reference is -1. head_length_ then marks where the instructions
  // begin.
  bool emit_head() {
    int table = state_.tables ? state_.tables->selected_table() : -1;
    if (!emit_text_constant(text_, true)) return false;
    if (!emit_word(static_cast<std::int16_t>(table))) return false;
    head_length_ = length_;
    return true;
  }

  // The pending-operator stack.
  bool push(std::int16_t entry) {
    if (pending_ == kOperatorStackEntries) return fail(540);
    write_word(stack_ + pending_ * kWordSize, entry);
    ++pending_;
    return true;
  }
  // Needs at least one entry on the stack; pending_operator tests that first.
  std::int16_t top() const { return read_word(stack_ + (pending_ - 1) * kWordSize); }
  // A marker counts as no operator, so an inner level cannot release operators that wait outside
  // its bracket.
  bool pending_operator() const { return pending_ > 0 && top() != kLevelMarker; }
  bool move_top_to_code() {
    std::int16_t op = top();
    --pending_;
    return emit_word(op);
  }
  // Stops at the marker and leaves it there for remove_marker, so a call can close several
  // argument levels against one marker.
  bool close_level() {
    while (pending_operator()) {
      if (!move_top_to_code()) return false;
    }
    return true;
  }
  void remove_marker() {
    if (pending_ > 0 && top() == kLevelMarker) --pending_;
  }

  // Table lookups.
  std::string lookup_word() const {
    // The word runs to the next blank and may take in the operand as well, as in "^B"; find_entry
    // therefore matches only its beginning.
    std::size_t end = position_;
    while (end < text_.size() && !is_blank(text_[end]) && end - position_ < kLookupWordMax) ++end;
    return upper_text(text_.substr(position_, end - position_));
  }
  // The first match wins, so within the searched range an entry whose name begins another entry's
  // name must come after it.
  int find_entry(int first, int last, const std::string& word) const {
    for (int i = first; i <= last; ++i) {
      if (word.starts_with(op_entry(i).name)) return i;
    }
    return -1;
  }
  // Here the typed name may be the shorter one: "SUBS" is accepted as a beginning of "SUBSTR", but
  // a three-letter name must equal its entry. With an ambiguous abbreviation the first entry in
  // the table is taken.
  int find_function(std::string_view name) const {
    std::string upper_name = upper_text(name.substr(0, kLookupWordMax));
    for (int i = op_index("STOD"); i < op_table_size(); ++i) {
      std::string_view entry = op_entry(i).name;
      bool match = upper_name.size() >= kPrefixLookupMin ? entry.starts_with(upper_name)
                                                         : entry == upper_name;
      if (match) return i;
    }
    return -1;
  }

  // A level: operands joined by operators, up to the terminator, ")" or ",".
  bool compile_level() {
    if (!compile_operand()) return false;
    for (;;) {
      skip_blanks();
      char c = peek();
      // The closing character is not consumed; the caller checks whether it is the one it needs.
      if (c == '\0' || c == ')' || c == ',') return close_level();
      int op = find_entry(op_index("^"), op_index(".AND."), lookup_word());
      if (op < 0) return fail(575);
      position_ += op_entry(op).name.size();
      // Including equal priority makes operators group from the left: A ^ B ^ C becomes A B ^ C ^.
      while (pending_operator() && op_entry(top()).priority >= op_entry(op).priority) {
        if (!move_top_to_code()) return false;
      }
      if (!push(static_cast<std::int16_t>(op)) || !compile_operand()) return false;
    }
  }

  bool compile_operand() {
    skip_blanks();
    char c = peek();
    if (c == '(') return compile_bracket();
    // A dot that begins no logical word falls through to the number case, so .5 is still read as a
    // number.
    if (c == '.') {
      int constant = find_entry(op_index(".TRUE."), op_index(".NOT."), lookup_word());
      if (constant >= 0) return compile_logical(constant);
    }
    if (is_digit(c) || c == '-' || c == '+' || c == '.') return compile_number();
    if (c == '\'' || c == '"') return compile_text();
    if (is_name_char(c)) return compile_name();
    return fail(580);
  }

  bool compile_bracket() {
    ++position_;
    if (!push(kLevelMarker) || !compile_level()) return false;
    skip_blanks();
    // The inner level may also have ended at a comma or at the end of the text.
    if (peek() != ')') return fail(560);
    ++position_;
    remove_marker();
    return true;
  }

  // .NOT. takes the rest of its level as its operand.
  bool compile_logical(int entry) {
    position_ += op_entry(entry).name.size();
    if (entry != op_index(".NOT.")) return emit_word(static_cast<std::int16_t>(entry));
    return compile_level() && emit_word(static_cast<std::int16_t>(entry));
  }

  bool compile_number() {
    // The first character is accepted unseen because compile_operand has already checked it; it
    // may be a sign.
    std::size_t end = position_ + 1;
    while (end < text_.size() && (is_digit(text_[end]) || text_[end] == '.')) ++end;
    std::string_view last = text_.substr(end - 1);
    // The scan also takes the dot that opens a logical operator. In "5.AND.X" it stops after "5.",
    // finds .AND. starting at that dot, and gives the dot back so that the number is 5.
    if (end - position_ > 1 &&
        (starts_with_upper(last, ".AND.") || starts_with_upper(last, ".OR.") ||
         starts_with_upper(last, ".NOT."))) {
      --end;
    }
    double value = text_to_double(text_.data() + position_, static_cast<int>(end - position_));
    position_ = end;
    return emit_number(value);
  }

  bool compile_text() {
    char quote = peek();
    // There is no escape character, so a text holding one kind of quote must be enclosed in the
    // other.
    std::size_t close = text_.find(quote, position_ + 1);
    if (close == std::string_view::npos) return fail(590);
    std::string_view body = text_.substr(position_ + 1, close - position_ - 1);
    position_ = close + 1;
    return emit_text_constant(body, false);
  }

  std::string_view read_name() {
    std::size_t start = position_;
    while (is_name_char(peek())) ++position_;
    return text_.substr(start, position_ - start);
  }

  bool compile_name() {
    std::string_view name = read_name();
    std::size_t after_name = position_;
    // Blanks may stand between a function name and its bracket. The position is then put back,
    // because "->" has to follow the table name directly.
    skip_blanks();
    if (peek() == '(') return compile_call(name);
    position_ = after_name;
    if (rest().starts_with("->")) return compile_aliased_field(name);
    return compile_field(name);
  }

  bool compile_aliased_field(std::string_view table_name) {
    ExprTables* tables = state_.tables;
    int table = tables ? tables->find_table(upper_text(table_name)) : -1;
    if (table < 0) return fail(500);
    position_ += 2;
    // The other table is selected only while the field is looked up, and the earlier selection is
    // restored even when the field fails to compile.
    int previous = tables->select_table(table);
    bool compiled = compile_field(read_name());
    tables->select_table(previous);
    return compiled;
  }

  // The code keeps the field and table numbers, not the name. Date and numeric fields start out as
  // their text kinds; e4type_check settles the kind finally used.
  bool compile_field(std::string_view name) {
    ExprField field;
    // The name is empty when nothing usable follows "->".
    if (name.empty() || name.size() > kFieldNameMax || state_.tables == nullptr ||
        !state_.tables->find_field(upper_text(name), &field)) {
      return fail(580);
    }
    std::int16_t kind;
    switch (field.type) {
      case 'C':
        kind = kCharacterField;
        break;
      case 'D':
        kind = kDateFieldAsText;
        break;
      case 'N':
      case 'F':
        kind = kNumericFieldAsText;
        break;
      case 'L':
        kind = kLogicalField;
        break;
      default:
        return fail(580);
    }
    return emit_word(kind) && emit_word(static_cast<std::int16_t>(field.field)) &&
           emit_word(static_cast<std::int16_t>(field.table));
  }

  bool compile_call(std::string_view name) {
    int function = find_function(name);
    if (function < 0) return fail(570);
    ++position_;  // the "("
    // One marker covers all arguments: each is compiled as a level of its own, leaving its code in
    // order in front of the function's word.
    if (!push(kLevelMarker)) return false;
    int arguments = 0;
    for (;;) {
      skip_blanks();
      if (peek() == '\0') return fail(560);
      if (peek() == ')') break;
      if (!compile_level()) return false;
      ++arguments;
      skip_blanks();
      if (peek() == ')') break;
      if (peek() != ',') return fail(520);
      ++position_;
    }
    ++position_;
    remove_marker();
    // Defaults are emitted as trailing operands, so they can only follow the last argument given.
    if (!supply_defaults(function, &arguments)) return false;
    const OpEntry& entry = op_entry(function);
    if (arguments != entry.param_count) {
      report_error(595, {"Expression", text_, "Function", entry.name});
      return false;
    }
    return emit_word(static_cast<std::int16_t>(function));
  }

  // STR(X) is completed to STR(X,10,0) and STR(X,5) to STR(X,5,0); SUBSTR(S,3) gets the count
  // 32767. Other counts are left for the caller's check to reject.
  bool supply_defaults(int function, int* arguments) {
    if (function == op_index("STR")) {
      if (*arguments == 1 && !emit_number(kStrDefaultWidth)) return false;
      if ((*arguments == 1 || *arguments == 2) && !emit_number(0)) return false;
      if (*arguments == 1 || *arguments == 2) *arguments = 3;
    } else if (function == op_index("SUBSTR") && *arguments == 2) {
      if (!emit_number(kSubstrDefaultCount)) return false;
      *arguments = 3;
    }
    return true;
  }

  std::string_view text_;
  ExprState& state_;
  unsigned char* code_;
  // Must stay declared before stack_, whose initialiser uses it.
  int code_limit_;
  unsigned char* stack_;
  std::size_t position_ = 0;
  int length_ = 0;
  int head_length_ = 0;
  // Counts the stack entries, level markers included.
  int pending_ = 0;
};

}  // namespace

// The block is copied out because the next compile or run reuses the work area.
int expr_compile(std::string_view text, ExprCode* out) {
  ExprState& state = expr_state();
  int length = Compiler(text, state).compile();
  if (length < 0) return -1;
  out->assign(state.area, state.area + length);
  return length;
}

}  // namespace cb
