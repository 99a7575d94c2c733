#include "clubbook/platform/printer.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/platform/print_command.h"

namespace cb {

namespace {

constexpr double kDefaultTimeLimit = 60;  // seconds

struct PrinterState {
  std::string setting;  // the target now: a file, or "|command"
  std::FILE* file = nullptr;
  std::unique_ptr<PrintCommand> command;
  // Every byte handed to the command since it started, in the pieces handed over (one string
  // would need twice a long report's size while it grows).
  std::vector<std::string> job;
  bool failed_over = false;  // a file target failed; bytes go to the default file from now on
  std::string pending;       // bytes not yet handed to the target
  bool busy = false;         // a failure's report waits for a key, and key waits flush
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

bool names_command(const std::string& setting) {
  return !setting.empty() && setting[0] == '|';
}

// How long a command may take nothing, or go on after the report's end, before it is stopped.
double time_limit() {
  const char* env = std::getenv("CLUBBOOK_PRINTER_TIMEOUT");
  if (!env || !*env) return kDefaultTimeLimit;
  char* end = nullptr;
  double seconds = std::strtod(env, &end);
  return *end == 0 && std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimeLimit;
}

void close_target(PrinterState& p) {
  if (p.file) std::fclose(p.file);
  p.file = nullptr;
  p.command.reset();  // a command still running is stopped
  p.job.clear();
}

bool write_file(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

// Opens the target: "|command" pipes to a command the user configured (as lp would be),
// anything else is a file the bytes are appended to. On failure, a command's reason.
bool open_target(PrinterState& p, std::string* failure) {
  p.setting = p.failed_over ? kDefaultPrintFile : configured_target();
  if (!names_command(p.setting)) {
    p.file = std::fopen(p.setting.c_str(), "ab");
    return p.file != nullptr;
  }
  std::string command = p.setting.substr(1);
  if (command.find_first_not_of(" \t") == std::string::npos) {
    *failure = "CLUBBOOK_PRINTER names no command";
    return false;
  }
  // A command that ends early must not end the program: its end is seen on the next write.
  std::signal(SIGPIPE, SIG_IGN);
  p.command = PrintCommand::start(command, kPrintMessagesFile, time_limit(), failure);
  return p.command != nullptr;
}

// The target failed: keep the bytes in the default print file, with every byte a failed
// command was handed in its job and the bytes still pending, then say so. The bytes are in the
// file before the report's window waits for a key, so that a program ended there loses none. A
// failed file stays given up for the rest of the run; a command is tried again with the next
// report.
bool fail_over(PrinterState& p, const std::string& failure, bool messages) {
  std::string failed = p.setting;
  std::vector<std::string> job = std::move(p.job);
  close_target(p);
  if (!names_command(failed)) p.failed_over = true;
  p.setting = kDefaultPrintFile;
  p.file = std::fopen(kDefaultPrintFile, "ab");
  bool kept = p.file != nullptr;
  for (const std::string& piece : job) kept = kept && write_file(p.file, piece);
  kept = kept && write_file(p.file, p.pending);
  p.pending.clear();
  std::vector<std::string> texts = {"Printer: " + failed};
  if (!failure.empty()) texts.push_back(failure);
  texts.push_back(std::string("Printing to ") + kDefaultPrintFile);
  if (messages) texts.push_back(std::string("Its messages are in ") + kPrintMessagesFile);
  report_error(160, texts);
  return kept;
}

bool fail_over_command(PrinterState& p) {
  std::string failure = p.command->failure();
  bool messages = p.command->wrote_messages();
  return fail_over(p, failure, messages);
}

bool ensure_open(PrinterState& p) {
  if (p.file || p.command) return true;
  std::string failure;
  if (open_target(p, &failure)) return true;
  if (p.setting != kDefaultPrintFile && fail_over(p, failure, false)) return true;
  report_error(160, {"Printer: " + p.setting});
  return false;
}

bool hand_over(PrinterState& p) {
  if (p.command) {
    p.job.push_back(std::move(p.pending));
    p.pending.clear();
    const std::string& piece = p.job.back();
    return p.command->write(piece.data(), piece.size()) || fail_over_command(p);
  }
  if (write_file(p.file, p.pending)) return true;
  return p.setting != kDefaultPrintFile && fail_over(p, "", false);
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
  if (p.pending.empty() || p.busy) return 0;
  p.busy = true;
  bool opened = ensure_open(p);  // reports its own failure
  bool written = opened && hand_over(p);
  p.busy = false;
  p.pending.clear();
  if (!written) {
    // Bytes that cannot be written are given up, so that every later key wait does not report
    // them again; the next print opens the target afresh.
    std::string failed = p.setting;
    close_target(p);
    if (opened) report_error(160, {"Printer: " + failed});
    return -1;
  }
  return 0;
}

void printer_close() {
  PrinterState& p = printer();
  printer_flush();
  if (p.command && !p.busy) {
    p.busy = true;
    if (!p.command->finish() && !fail_over_command(p)) {
      report_error(160, {"Printer: " + p.setting});
    }
    p.busy = false;
  }
  close_target(p);
}

void printer_reset() {
  PrinterState& p = printer();
  close_target(p);
  p = PrinterState{};
}

}  // namespace cb
