// A large club for the benchmarks: CHESS2 and CHESS3 with the given number of random games
// each (players and games numbered 1 to 999), an options record (range 1 to 999, page 54,
// movement 50, the printer), and the four indexes rebuilt. The store is left open on them.
#pragma once

#include <string>

namespace cb::bench {

inline constexpr const char* kClubFiles[] = {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF", "CH1.NDX",
                                             "CH2.NDX",    "CH3.NDX",    "CH4.NDX"};

// In the current directory; false when the files could not be made (the store has said why).
bool build_large_club(long records);

// Sets the options record's report device ("0", "1" or "2") in the open tables.
void set_report_device(const char* device);

// The club a bench runs on, put into dir, the current directory: a copy of the files of the
// club in the folder source (found in any letter case, as the store finds them); or, when
// source is empty or a number, a large club of that many games per table (299,700 by default),
// its report device set to device when one is given. The store is closed after; false (having
// said why) when the club cannot be had.
bool prepare_club(const std::string& source, const std::string& dir,
                  const char* device = nullptr);

}  // namespace cb::bench
