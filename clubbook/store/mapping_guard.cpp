#include "clubbook/store/mapping_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace cb {
namespace {

struct GuardedMapping {
  const unsigned char* start = nullptr;
  std::size_t length = 0;
  volatile std::sig_atomic_t* cut = nullptr;
};

// Fixed room, as the fault handler may not allocate: one per open table or index is plenty.
std::array<GuardedMapping, 128> guarded;
struct sigaction before_us {};
// Taken before the handler is in place: sysconf is not among the calls a handler may make.
std::uintptr_t page_size = 4096;

// Gives the fault to whoever had it before the guard, as the system would have: with their
// own disposition in place again (reset first when they asked for that).
void pass_on(int sig, siginfo_t* info, void* context) {
  struct sigaction theirs = before_us;
  if ((theirs.sa_flags & SA_RESETHAND) != 0) theirs.sa_handler = SIG_DFL;
  sigaction(sig, &theirs, nullptr);
  if ((before_us.sa_flags & SA_SIGINFO) != 0) {
    before_us.sa_sigaction(sig, info, context);
  } else if (before_us.sa_handler != SIG_DFL && before_us.sa_handler != SIG_IGN) {
    before_us.sa_handler(sig);
  }
  // Returning runs the faulting access again, now under their disposition.
}

extern "C" void on_bus_error(int sig, siginfo_t* info, void* context) {
  const auto* at = static_cast<const unsigned char*>(info->si_addr);
  for (const GuardedMapping& mapping : guarded) {
    if (mapping.start == nullptr || at < mapping.start || at >= mapping.start + mapping.length) {
      continue;
    }
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(page_size - 1));
    if (mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED) {
      break;
    }
    *mapping.cut = 1;
    return;
  }
  pass_on(sig, info, context);
}

// The guard's handler in place, ahead of any installed since (a terminal's crash handler).
void install_handler() {
  page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == on_bus_error) return;
  before_us = current;
  struct sigaction ours {};
  sigemptyset(&ours.sa_mask);
  ours.sa_sigaction = on_bus_error;
  ours.sa_flags = SA_SIGINFO;
  sigaction(SIGBUS, &ours, nullptr);
}

}  // namespace

bool guard_mapping(const void* start, std::size_t length, volatile std::sig_atomic_t* cut) {
  install_handler();
  for (GuardedMapping& mapping : guarded) {
    if (mapping.start != nullptr) continue;
    mapping.length = length;
    mapping.cut = cut;
    std::atomic_signal_fence(std::memory_order_release);
    mapping.start = static_cast<const unsigned char*>(start);  // last: the handler reads it first
    return true;
  }
  return false;
}

void unguard_mapping(const void* start) {
  for (GuardedMapping& mapping : guarded) {
    if (mapping.start == start) mapping.start = nullptr;
  }
  std::atomic_signal_fence(std::memory_order_release);
}

}  // namespace cb
