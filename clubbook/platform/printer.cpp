#include "clubbook/platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clubbook/platform/error_report.h"

namespace cb {

namespace {

struct PrinterState {
  std::FILE* out = nullptr;
  bool is_pipe = false;
  bool failed_over = false;  // the configured target failed; bytes go to the default file
  std::string target;
  std::string pending;    // bytes not yet handed to the target
  bool flushing = false;  // a failure's report waits for a key, and key waits flush
};

// Bytes are collected and handed over in large pieces: before every key wait, when a report
// ends (printer_close) and at exit, or when this much is waiting.
constexpr std::size_t kFlushThreshold = 64 * 1024;

PrinterState& printer() {
  static PrinterState p;
  return p;
}

std::string configured_target() {
  const char* env = std::getenv("CLUBBOOK_PRINTER");
  return env && *env ? env : kDefaultPrintFile;
}

void close_target(PrinterState& p) {
  if (!p.out) return;
  if (p.is_pipe) {
    pclose(p.out);
  } else {
    std::fclose(p.out);
  }
  p.out = nullptr;
}

// Opens the target: "|command" pipes to a command the user configured (as a pager or lp
// would be), anything else is a file the bytes are appended to.
bool open_target(PrinterState& p, const std::string& target) {
  p.target = target;
  p.is_pipe = target.size() > 1 && target[0] == '|';
  if (p.is_pipe) {
    std::signal(SIGPIPE, SIG_IGN);  // a command that ends early must not kill the program
    p.out = popen(target.c_str() + 1, "w");
  } else {
    p.out = std::fopen(target.c_str(), "ab");
  }
  return p.out != nullptr;
}

// The configured target failed: say so and keep the bytes in the default print file.
bool fail_over(PrinterState& p) {
  std::string failed = p.target;
  close_target(p);
  p.failed_over = true;
  report_error(160, {"Printer: " + failed, std::string("Printing to ") + kDefaultPrintFile});
  return open_target(p, kDefaultPrintFile);
}

bool ensure_open(PrinterState& p) {
  if (p.out) return true;
  if (open_target(p, p.failed_over ? kDefaultPrintFile : configured_target())) return true;
  if (p.target != kDefaultPrintFile && fail_over(p)) return true;
  report_error(160, {"Printer: " + p.target});
  return false;
}

bool write_pending(PrinterState& p) {
  return std::fwrite(p.pending.data(), 1, p.pending.size(), p.out) == p.pending.size() &&
         std::fflush(p.out) == 0;
}

}  // namespace

long printer_write(const void* bytes, std::size_t count) {
  PrinterState& p = printer();
  p.pending.append(static_cast<const char*>(bytes), count);
  if (p.pending.size() >= kFlushThreshold && printer_flush() != 0) return -1;
  return static_cast<long>(count);
}

int printer_flush() {
  PrinterState& p = printer();
  if (p.pending.empty() || p.flushing) return 0;
  p.flushing = true;
  bool opened = ensure_open(p);  // reports its own failure
  bool written = opened && write_pending(p);
  if (opened && !written && p.target != kDefaultPrintFile)
    written = fail_over(p) && write_pending(p);
  p.flushing = false;
  if (!written) {
    // Bytes that cannot be written are given up, so that every later key wait does not report
    // them again; the next print opens the target afresh.
    p.pending.clear();
    close_target(p);
    if (opened) report_error(160, {"Printer: " + p.target});
    return -1;
  }
  p.pending.clear();
  return 0;
}

void printer_close() {
  printer_flush();
  close_target(printer());
}

std::string printer_target() {
  PrinterState& p = printer();
  return p.out ? p.target : configured_target();
}

}  // namespace cb
