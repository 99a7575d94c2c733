#include "clubbook/club/club_data_check.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/field_values.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr char kKeySeparator = '\x1f';  // between the fields of a game's identity

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A field of the table as the check reads it: its place in the record buffer and its
// descriptor, taken once.
struct Field {
  FieldSpan span;
  FieldDescriptor descriptor;

  explicit Field(FieldRef ref) : span(field_span(ref)), descriptor(field_descriptor(ref)) {}
  std::string_view chars() const { return span_stored_chars(span); }
  bool blank() const { return blank_value(descriptor, chars()); }
  // As the exports write it (UTF-8, a date as YYYY-MM-DD).
  std::string shown() const { return exported_value(descriptor, chars()); }
  // What it adds to telling games apart: a number by its value (" 1.0" and "1.0" are one
  // result), anything else by its stored characters.
  void add_identity(std::string* key) const {
    if (descriptor.type != 'N') {
      key->append(chars());
    } else if (!blank()) {
      key->append(number_text(span_number(span)));
    }
    key->push_back(kKeySeparator);
  }
};

// The checks every games table shares, record by record in record-number order.
class TableCheck {
 public:
  TableCheck(int table, std::string_view today, const DataFindingSink& found)
      : today_(today), found_(found) {
    table_select(table);
    index_select(-1);
    file_ = table_name();
  }

  long records() const { return record_count(); }
  // Goes to record n; false for a deleted one, which is not checked.
  bool at(long n) {
    record_ = n;
    return go_record(n) == 0 && !is_deleted();
  }
  void add(std::string problem) const { found_({file_, record_, std::move(problem)}); }

  void blank_number(const Field& field) const {
    if (field.blank()) add(std::string(field.descriptor.name) + " is blank");
  }

  void result(const Field& field) const {
    if (field.blank()) return add("RESULT is blank");
    double value = span_number(field.span);
    if (game_outcome(value) == GameOutcome::kError) {
      add("RESULT " + number_text(value) + " is not 1, 0.5 or 0");
    }
  }

  void date(const Field& field) const {
    if (field.blank()) return add("DATE is blank");
    std::string stored(field.chars());
    double number = 0;
    if (date_to_number(stored.c_str(), &number) != 0) {
      return add("DATE " + field.shown() + " is not a date");
    }
    if (stored > today_) add("DATE " + field.shown() + " is in the future");
  }

  // The fields that say which game a record is: the same in two records is one game entered
  // twice. The first record of each is kept by a hash of them; a hash met again is compared
  // field by field with that record before it is told.
  void same_game(const std::vector<Field>& identifying) {
    std::string key = identity(identifying);
    auto [entry, fresh] = games_.try_emplace(std::hash<std::string>{}(key), record_);
    if (fresh) return;
    long first = entry->second;
    long now = record_;
    go_record(first);
    bool same = identity(identifying) == key;
    go_record(now);
    if (same) add("the same game as record " + std::to_string(first));
  }

  // The first record of a key, kept; 0 when the key is new.
  long earlier_game_number(std::uint64_t key) {
    auto [entry, fresh] = game_numbers_.try_emplace(key, record_);
    return fresh ? 0 : entry->second;
  }

 private:
  static std::string identity(const std::vector<Field>& identifying) {
    std::string key;
    for (const Field& field : identifying) field.add_identity(&key);
    return key;
  }

  std::string file_;
  std::string_view today_;
  const DataFindingSink& found_;
  long record_ = 0;
  std::unordered_map<std::size_t, long> games_;
  std::unordered_map<std::uint64_t, long> game_numbers_;
};

std::uint64_t number_pair(long a, long b) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 |
         static_cast<std::uint32_t>(b);
}

void check_club_games(const ChessTables& t, std::string_view today, const DataFindingSink& found) {
  TableCheck check(t.chess2, today, found);
  const ClubFields& f = t.club;
  const Field player(f.player), name(f.name), game_no(f.game_no), date(f.date), grade(f.grade),
      result(f.result);
  const std::vector<Field> identifying = {player,         date,  Field(f.event), Field(f.white),
                                          Field(f.black), grade, result};
  std::unordered_map<long, std::pair<long, std::string>> names;  // player: first record, name
  for (long n = 1; n <= check.records(); ++n) {
    if (!check.at(n)) continue;
    bool numbered = !player.blank();
    long number = span_integer(player.span);
    if (!numbered) check.add("PLAYER is blank");
    if (numbered) {
      auto [first, fresh] = names.try_emplace(number, n, std::string(name.chars()));
      if (!fresh && first->second.second != name.chars()) {
        check.add("player " + std::to_string(number) + " is \"" + name.shown() + "\" here, \"" +
                  exported_value(name.descriptor, first->second.second) + "\" in record " +
                  std::to_string(first->second.first));
      }
    }
    check.blank_number(game_no);
    if (numbered && !game_no.blank()) {
      long game = span_integer(game_no.span);
      if (long first = check.earlier_game_number(number_pair(number, game))) {
        check.add("game " + std::to_string(game) + " of player " + std::to_string(number) +
                  " is also record " + std::to_string(first));
      }
    }
    check.date(date);
    check.blank_number(grade);
    check.result(result);
    check.same_game(identifying);
  }
}

void check_personal_games(const ChessTables& t, std::string_view today,
                          const DataFindingSink& found) {
  TableCheck check(t.chess3, today, found);
  const GameFields& f = t.personal;
  const Field game_no(f.game_no), date(f.date), grade(f.grade), result(f.result);
  const std::vector<Field> identifying = {date, Field(f.event), Field(f.white), Field(f.black),
                                          result};
  for (long n = 1; n <= check.records(); ++n) {
    if (!check.at(n)) continue;
    check.blank_number(game_no);
    if (!game_no.blank()) {
      long game = span_integer(game_no.span);
      if (long first = check.earlier_game_number(number_pair(0, game))) {
        check.add("game " + std::to_string(game) + " is also record " + std::to_string(first));
      }
    }
    check.date(date);
    check.blank_number(grade);
    check.result(result);
    check.same_game(identifying);
  }
}

}  // namespace

void club_data_check(std::string_view today, const DataFindingSink& found) {
  const ChessTables& t = chess_tables();
  if (t.chess2 >= 0) check_club_games(t, today, found);
  if (t.chess3 >= 0) check_personal_games(t, today, found);
}

std::string data_finding_line(const DataFinding& finding) {
  return finding.file + ": record " + std::to_string(finding.record) + ": " + finding.problem;
}

}  // namespace cb
