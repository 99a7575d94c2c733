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
};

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

}  // namespace

long printer_write(const void* bytes, std::size_t count) {
  PrinterState& p = printer();
  if (!ensure_open(p)) return -1;
  if (std::fwrite(bytes, 1, count, p.out) == count && std::fflush(p.out) == 0) {
    return static_cast<long>(count);
  }
  if (p.target != kDefaultPrintFile && fail_over(p) &&
      std::fwrite(bytes, 1, count, p.out) == count && std::fflush(p.out) == 0) {
    return static_cast<long>(count);
  }
  report_error(160, {"Printer: " + p.target});
  return -1;
}

void printer_close() {
  close_target(printer());
}

std::string printer_target() {
  PrinterState& p = printer();
  return p.out ? p.target : configured_target();
}

}  // namespace cb
