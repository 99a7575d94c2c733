/*
 * Replaces the handling of the ending signals with a handler that only records, for as long as a
 * StopSignals object lives. The record and the saved handlers are shared by the whole process, so
 * one object must be gone before the next is made.
 */
#include "clubbook/platform/stop_signals.h"

#include <array>

namespace cb {

namespace {

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t g_first_stop = 0;
std::array<struct sigaction, kStopSignals.size()> g_before{};

extern "C" void on_stop_request(int sig) {
  // Later signals are dropped: SIGINT followed by SIGTERM leaves SIGINT pending.
  if (g_first_stop == 0) g_first_stop = sig;
}

}  // namespace

StopSignals::StopSignals() {
  g_first_stop = 0;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_stop_request;
  sa.sa_flags = SA_RESTART;  // a write under way goes on
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    sigaction(kStopSignals[i], &sa, &g_before[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    sigaction(kStopSignals[i], &g_before[i], nullptr);
}

int StopSignals::pending() const {
  return g_first_stop;
}

const char* stop_signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "a signal";
  }
}

}  // namespace cb
