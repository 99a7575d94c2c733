// What a game must be to score right, checked on each record an import would add: a result of
// 1, 0.5 or 0; a player (club games), a grade, a result and a date, the date from 1900 to the end
// of next year; the name the table already has for the player; not a game the table or the
// file already holds. A blank GAME_NO is given the next number (the player's next in the club
// games, the table's next in the personal games) and a blank NAME the player's name. With input
// errors allowed, the rows are taken as they are (only a game held twice is refused, unless
// duplicates are allowed too).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "clubbook/club/import_rows.h"
#include "clubbook/store/store.h"

namespace cb {

// What the table held before the import, taken in one walk of it.
struct TableFacts {
  std::string table;  // "CHESS2.DBF"
  bool club = false;  // club games (PLAYER and NAME), else personal games
  // The key of each game not deleted, as a digest with its record number, in digest order.
  std::vector<std::pair<std::uint64_t, long>> games;
  std::map<long, std::string> names;  // club: each player's NAME (stored) in the table
  std::map<long, long> last_game_no;  // by player (club), under 0 (personal)
};

// The facts of the selected table.
TableFacts table_facts(const std::vector<FieldDescriptor>& fields);

class ImportChecks {
 public:
  // Records already checked once (the second reading of a file) are not looked for in the
  // table again: the chunks' digests stand for that check.
  ImportChecks(const std::vector<FieldDescriptor>& fields, const TableFacts& facts,
               const ImportSettings& settings, const ProblemSink& problems, bool checked_before);

  // Checks a record, giving it its game number and name where blank; false when it is refused
  // (its problems reported).
  bool check(ReadRecord& record);
  // Reports the rows that repeat an earlier row of the file (found once the file is read).
  void finish();

 private:
  struct Place {
    std::size_t offset = 0;
    int width = 0;
    bool number = false;
    bool found = false;
  };
  Place place(const char* name) const;
  bool score_problems(const ReadRecord& record);
  bool name_problems(ReadRecord& record, long player);
  bool numbered(ReadRecord& record, long player);
  std::string game_key(const ReadRecord& record) const;
  bool duplicate_in_table(const ReadRecord& record, const std::string& key, std::uint64_t digest);

  const std::vector<FieldDescriptor>& fields_;
  const TableFacts& facts_;
  const ImportSettings& settings_;
  const ProblemSink& problems_;
  bool checked_before_;
  int this_year_;
  Place player_, name_, game_no_, date_, grade_, result_;
  std::vector<Place> key_;
  std::map<long, std::pair<std::string, long>> file_names_;  // player: name, line
  std::map<long, long> last_game_no_;
  std::deque<std::pair<std::uint64_t, long>> file_games_;  // key digest, line (no doubling peak)
};

}  // namespace cb
