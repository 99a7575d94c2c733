// What the grades rest on, checked in the club games (CHESS2) and the personal games (CHESS3):
// a player number under two names, a result other than 1, 0.5 or 0, a blank player, game
// number, grade, result or date, a date that does not exist or lies after today, one game twice,
// a game number twice for one player. Deleted records are not checked: the grading list and the
// chart leave them out, and a deleted record beside its corrected copy is how a game is put
// right. Reads only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

struct DataFinding {
  std::string file;  // "CHESS2.DBF"
  long record = 0;
  std::string problem;  // "RESULT 2 is not 1, 0.5 or 0"; UTF-8
};

using DataFindingSink = std::function<void(const DataFinding&)>;

// Gives found() the findings of both games tables that chess_tables() holds open, as they are
// found: table by table in record order, each record's in field order. today is the stored
// date (CCYYMMDD) after which a date lies in the future.
void club_data_check(std::string_view today, const DataFindingSink& found);

// "CHESS2.DBF: record 151: RESULT 2 is not 1, 0.5 or 0"
std::string data_finding_line(const DataFinding& finding);

}  // namespace cb
