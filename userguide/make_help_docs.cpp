// Writes the manual's pages as the text files help1.doc (the main menu's
// topics) and help2.doc (the browse help topics) into the given directory,
// for the user to print.
//
//   make_help_docs DIR
#include <cstdio>
#include <string>

#include "userguide/manual_text.h"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_help_docs DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!write_file(dir + "/help1.doc", cb::manual_text(cb::main_menu())) ||
      !write_file(dir + "/help2.doc", cb::manual_text(cb::help_menu()))) {
    std::fprintf(stderr, "make_help_docs: cannot write the help files in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
