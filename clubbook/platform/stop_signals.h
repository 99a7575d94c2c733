// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT), held back while a
// piece of work that must not be cut part way runs: the first one met is kept, and the work
// looks at it at its next safe point, puts its files in order and ends with 128 + its number.
#pragma once

#include <csignal>

namespace cb {

class StopSignals {
 public:
  // Catches the signals from now on (as the screens do while they wait for a key).
  StopSignals();
  // Gives the signals back the handling they had before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal met since the start, or 0.
  int pending() const;
};

// "SIGINT" for SIGINT, and so on for the signals above; "a signal" for another.
const char* stop_signal_name(int signal_number);

}  // namespace cb
