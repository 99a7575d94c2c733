// The standard messages of the numbered errors, which the error window and the command line
// show beside the number.
#pragma once

namespace cb {

// The message for an error number (the first entry of the table with that number), or null.
const char* error_message(int number);

// Numbers after which the program's memory cannot be trusted: the program ends.
bool error_is_fatal(int number);

}  // namespace cb
