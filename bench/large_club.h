// A large club for the benchmarks: CHESS2 and CHESS3 with the given number of random games
// each (players and games numbered 1 to 999), an options record (range 1 to 999, page 54,
// movement 50, the printer), and the four indexes rebuilt. The store is left open on them.
#pragma once

namespace cb::bench {

// In the current directory; false when the files could not be made (the store has said why).
bool build_large_club(long records);

// Sets the options record's report device ("0", "1" or "2") in the open tables.
void set_report_device(const char* device);

}  // namespace cb::bench
