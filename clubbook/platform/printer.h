// Handle 4, the printer. The report stream goes byte for byte to a print file in the current
// directory (CLUBBOOK.PRN) unless CLUBBOOK_PRINTER names another target: a file path, or
// "|command" to pipe the bytes to a command such as lp. A target that fails is reported on
// the screen and the bytes are kept in the default print file, so nothing is lost. Bytes are
// handed over before every key wait, when a report closes the printer, and at exit.
#pragma once

#include <cstddef>
#include <string>

namespace cb {

constexpr const char* kDefaultPrintFile = "CLUBBOOK.PRN";

long printer_write(const void* bytes, std::size_t count);
// Hands the bytes collected so far to the target; 0, or -1 when they could not be kept.
int printer_flush();
// Finishes the current target (closes a pipe so the command sees the end of its input).
void printer_close();
// Where the bytes go now (for messages and tests).
std::string printer_target();

}  // namespace cb
