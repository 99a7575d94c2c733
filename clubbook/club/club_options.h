// The settings of the options record as the command line uses them. The record is the one the
// reports read (the first at or after OPTION 1 in CH1 order); when CHESS1 holds none, the
// commands work with the settings of a normal UK grading list instead, and say so, where the
// screens read every setting as 0 (a movement of 0 grades every win as a draw).
#pragma once

#include <cstdint>
#include <string>

namespace cb {

struct ClubOptions {
  bool from_record = false;  // false: no options record, the defaults below stand
  std::int16_t range_start = 1;
  std::int16_t range_end = 999;  // players (club reports) or games (personal reports)
  std::int16_t page_length = 54;
  std::int16_t pause = 0;
  std::int16_t device = 0;
  std::int16_t movement = 50;
  std::string user_name;  // YOURN's stored characters; empty with the defaults
};

// Reads the options record of the open CHESS1 (chess_tables()); the defaults when there is
// none (or CHESS1 is not open). Selects CHESS1 and CH1.
ClubOptions club_options();

// The settings in the fields of the selected CHESS1's record buffer, as stored (a blank record
// reads as 0 throughout, as the screens read it); from_record is left false.
ClubOptions options_in_buffer();

// The one line a command writes on standard error when it works with the defaults.
std::string no_options_record_notice();

}  // namespace cb
