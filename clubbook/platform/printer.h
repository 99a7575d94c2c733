// Handle 4, the printer. The report stream goes byte for byte to a print file in the current
// directory (CLUBBOOK.PRN) unless CLUBBOOK_PRINTER names another target: a file path, or
// "|command" to pipe the bytes to a command such as lp, one job per report. A target that fails
// is reported on the screen and the bytes are kept in the default print file, so nothing is
// lost: a command fails when it cannot be started, exits with a status other than 0, is ended
// by a signal, leaves bytes unread, or takes nothing (or does not end after the report) for
// CLUBBOOK_PRINTER_TIMEOUT seconds (60 when unset), and then its whole job goes to the print
// file. A command's output and error go to CLUBBOOK.ERR beside the print file. Bytes are
// handed over before every key wait, when a report closes the printer, and at exit.
#pragma once

#include <cstddef>
#include <string>

namespace cb {

constexpr const char* kDefaultPrintFile = "CLUBBOOK.PRN";
constexpr const char* kPrintMessagesFile = "CLUBBOOK.ERR";

long printer_write(const void* bytes, std::size_t count);
// Hands the bytes collected so far to the target; 0, or -1 when they could not be kept.
int printer_flush();
// Finishes the current target: a command sees the end of its input and is waited for.
void printer_close();
// Ends the current target without handing over what is pending and forgets a target given up:
// the printer as at the program's start (tests).
void printer_reset();

}  // namespace cb
