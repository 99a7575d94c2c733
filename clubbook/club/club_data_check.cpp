#include "clubbook/club/club_data_check.h"

#include <cstdio>
#include <map>
#include <utility>

#include "clubbook/club/chess_tables.h"
#include "clubbook/club/field_values.h"
#include "clubbook/club/game_score.h"
#include "clubbook/expr/convert.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

bool blank(FieldRef field) {
  return blank_value(field_descriptor(field), field_stored_chars(field));
}

// The field as the exports write it (UTF-8, a date as YYYY-MM-DD).
std::string shown(FieldRef field) {
  return exported_value(field_descriptor(field), field_stored_chars(field));
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// What a field contributes to telling games apart: a number by its value (" 1.0" and "1.0"
// are one result), anything else by its stored characters.
std::string identity(FieldRef field) {
  if (field_type(field) != 'N') return std::string(field_stored_chars(field));
  return blank(field) ? "" : number_text(field_number(field));
}

// The first live record holding each key, in record order.
template <typename Key>
class FirstRecords {
 public:
  // 0 when the key is new (the record is kept as its first), else the first record's number.
  long earlier(const Key& key, long record) {
    auto [entry, fresh] = first_.try_emplace(key, record);
    return fresh ? 0 : entry->second;
  }

 private:
  std::map<Key, long> first_;
};

class TableCheck {
 public:
  TableCheck(int table, std::string_view today, std::vector<DataFinding>* findings)
      : today_(today), findings_(findings) {
    table_select(table);
    file_ = table_name();
  }

  void at(long record) { record_ = record; }
  void add(std::string problem) { findings_->push_back({file_, record_, std::move(problem)}); }

  void blank_number(FieldRef field, const char* name) {
    if (blank(field)) add(std::string(name) + " is blank");
  }

  void result(FieldRef field) {
    if (blank(field)) return add("RESULT is blank");
    double value = field_number(field);
    if (game_outcome(value) == GameOutcome::kError) {
      add("RESULT " + number_text(value) + " is not 1, 0.5 or 0");
    }
  }

  void date(FieldRef field) {
    if (blank(field)) return add("DATE is blank");
    std::string stored(field_stored_chars(field));
    double number = 0;
    if (date_to_number(stored.c_str(), &number) != 0)
      return add("DATE " + shown(field) + " is not a date");
    if (stored > today_) add("DATE " + shown(field) + " is in the future");
  }

  void same_game(const std::vector<FieldRef>& identifying) {
    std::vector<std::string> key;
    for (FieldRef field : identifying) key.push_back(identity(field));
    if (long first = games_.earlier(key, record_)) {
      add("the same game as record " + std::to_string(first));
    }
  }

 private:
  std::string file_;
  std::string_view today_;
  std::vector<DataFinding>* findings_;
  long record_ = 0;
  FirstRecords<std::vector<std::string>> games_;
};

// Calls check(record number) on every live record of the table, in record order.
template <typename Check>
void for_each_live_record(int table, Check check) {
  table_select(table);
  index_select(-1);
  for (go_top(); !is_eof(); skip(1)) {
    if (!is_deleted()) check(record_number());
  }
}

void check_club_games(const ChessTables& t, std::string_view today,
                      std::vector<DataFinding>* findings) {
  const ClubFields& f = t.club;
  TableCheck check(t.chess2, today, findings);
  std::map<long, std::pair<long, std::string>> names;  // player: first record, its name
  FirstRecords<std::pair<long, long>> game_numbers;    // (player, game number)
  for_each_live_record(t.chess2, [&](long record) {
    check.at(record);
    bool numbered = !blank(f.player);
    long player = field_integer(f.player);
    if (!numbered) check.add("PLAYER is blank");
    if (numbered) {
      auto [first, fresh] = names.try_emplace(player, record, shown(f.name));
      if (!fresh && first->second.second != shown(f.name)) {
        check.add("player " + std::to_string(player) + " is \"" + shown(f.name) + "\" here, \"" +
                  first->second.second + "\" in record " + std::to_string(first->second.first));
      }
    }
    check.blank_number(f.game_no, "GAME_NO");
    if (numbered && !blank(f.game_no)) {
      long game = field_integer(f.game_no);
      if (long first = game_numbers.earlier({player, game}, record)) {
        check.add("game " + std::to_string(game) + " of player " + std::to_string(player) +
                  " is also record " + std::to_string(first));
      }
    }
    check.date(f.date);
    check.blank_number(f.grade, "GRADE");
    check.result(f.result);
    check.same_game({f.player, f.date, f.event, f.white, f.black, f.grade, f.result});
  });
}

void check_personal_games(const ChessTables& t, std::string_view today,
                          std::vector<DataFinding>* findings) {
  const GameFields& f = t.personal;
  TableCheck check(t.chess3, today, findings);
  FirstRecords<long> game_numbers;
  for_each_live_record(t.chess3, [&](long record) {
    check.at(record);
    check.blank_number(f.game_no, "GAME_NO");
    if (!blank(f.game_no)) {
      long game = field_integer(f.game_no);
      if (long first = game_numbers.earlier(game, record)) {
        check.add("game " + std::to_string(game) + " is also record " + std::to_string(first));
      }
    }
    check.date(f.date);
    check.blank_number(f.grade, "GRADE");
    check.result(f.result);
    check.same_game({f.date, f.event, f.white, f.black, f.result});
  });
}

}  // namespace

std::vector<DataFinding> club_data_check(std::string_view today) {
  const ChessTables& t = chess_tables();
  std::vector<DataFinding> findings;
  if (t.chess2 >= 0) check_club_games(t, today, &findings);
  if (t.chess3 >= 0) check_personal_games(t, today, &findings);
  return findings;
}

std::string data_finding_line(const DataFinding& finding) {
  return finding.file + ": record " + std::to_string(finding.record) + ": " + finding.problem;
}

}  // namespace cb
