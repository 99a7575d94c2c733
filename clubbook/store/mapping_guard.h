// Reads from a file's mapping, guarded against the file being cut short by another program: a
// read of the lost end would fault (SIGBUS) and end the program. Inside a guarded mapping the
// fault puts a page of zeros in place of the lost one and marks the mapping cut, so that the
// read returns and can be made again from the file itself; any other fault goes on as it would
// without the guard.
#pragma once

#include <csignal>
#include <cstddef>

namespace cb {

// Guards length bytes from start, setting *cut to 1 when a read there faults; false when no
// more mappings can be guarded (the mapping is then not to be read).
bool guard_mapping(const void* start, std::size_t length, volatile std::sig_atomic_t* cut);
// Before the mapping at start goes.
void unguard_mapping(const void* start);

}  // namespace cb
