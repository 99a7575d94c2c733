// A command the printer's bytes are piped to, as the user's CLUBBOOK_PRINTER setting names it:
// run by /bin/sh in a session of its own (no terminal to write over), its standard input a
// pipe from the program, its standard output and error appended to a messages file. Only the
// command text reaches the shell; the bytes go through the pipe and the file is opened here.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace cb {

class PrintCommand {
 public:
  // Starts the command. On failure null, with the reason in *failure.
  static std::unique_ptr<PrintCommand> start(const std::string& command,
                                             const std::string& messages_path, double time_limit,
                                             std::string* failure);
  ~PrintCommand();
  PrintCommand(const PrintCommand&) = delete;
  PrintCommand& operator=(const PrintCommand&) = delete;

  // Hands the bytes over. false when the command has stopped reading (it ended) or took nothing
  // for the time limit (it is then stopped); failure() says which.
  bool write(const char* bytes, std::size_t count);
  // Ends the command's input and waits, at most the time limit, for its end. false when it
  // failed: an exit status other than 0, a signal, bytes left unread, or no end in time.
  bool finish();
  // Why the command failed, as a line of the error window.
  const std::string& failure() const { return failure_; }
  // Whether the command wrote to the messages file.
  bool wrote_messages() const { return messages_written_; }

 private:
  PrintCommand() = default;
  bool reap(bool wait);
  void stop();
  void close_messages();
  std::string stopped_reading() const;

  pid_t pid_ = -1;
  int input_ = -1;   // our end of the pipe, non-blocking
  int unread_ = -1;  // a reading end kept open, so that bytes the command left unread are seen
  int messages_ = -1;
  std::string messages_path_;
  bool messages_created_ = false;
  long long messages_before_ = 0;
  bool messages_written_ = false;
  double time_limit_ = 60;
  long long handed_ = 0;  // bytes the pipe took
  bool ended_ = false;
  int status_ = 0;
  std::string failure_;
};

}  // namespace cb
