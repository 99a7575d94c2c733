// Making the club's table and index files, empty, in the layouts the program reads. The
// program itself never creates them; the example-data builder and the tests do.
#pragma once

#include <string>
#include <vector>

#include "clubbook/store/create.h"

namespace cb {

struct FileDate {
  int year = 1991;
  int month = 1;  // 1-12
  int day = 1;
};

// CHESS1.DBF, CHESS2.DBF, CHESS3.DBF and CH1.NDX to CH4.NDX in the directory, with no
// records; the tables' header date is the given one. 0, or -1 after a reported failure.
int create_chess_files(const std::string& directory, FileDate date);

// The fields of the club games (CHESS2) and of the personal games (CHESS3), in file order.
std::vector<NewField> club_games_layout();
std::vector<NewField> personal_games_layout();

}  // namespace cb
