// launcher: shows the start screen on the terminal and ends.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include "launcher/start_screen.h"

namespace {

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;  // nothing sensible to do: the start screen is advisory
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

int main() {
  const cb::Encoding encoding = locale_is_utf8() ? cb::Encoding::kUtf8 : cb::Encoding::kCp437;
  // The screen is the terminal itself, so that redirected output leaves it
  // intact. Without a terminal the box goes to standard output as plain lines.
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    write_all(tty, cb::start_screen_stream(encoding, true));
    close(tty);
  } else {
    write_all(STDOUT_FILENO, cb::start_screen_stream(encoding, false));
  }
  return 0;
}
