/*
 * Tries the upper-cased name with one stat and scans its directory only when that fails; the file
 * itself is not opened.
 */
#include "clubbook/store/file_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace cb {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for a negative char, hence the unsigned step.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool exists(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

ResolvedName resolve_file_name(std::string_view name, std::string_view extension) {
  // Names read from fixed-width fields come blank-padded.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::size_t slash = name.rfind('/');
  // The slash stays with the directory: "data/club" splits into "data/" and "CLUB".
  std::string directory(slash == std::string_view::npos ? "" : name.substr(0, slash + 1));
  std::string base = upper(slash == std::string_view::npos ? name : name.substr(slash + 1));
  // Any dot counts, even a last one: "club." stays "CLUB.".
  if (base.find('.') == std::string::npos) base += extension;

  ResolvedName resolved;
  resolved.display = base;
  resolved.wanted = directory + base;
  resolved.path = resolved.wanted;
  if (exists(resolved.path)) return resolved;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return resolved;
  while (dirent* entry = readdir(dir)) {
    // Of several names differing only in case, the first readdir returns wins; with none, path
    // stays as wanted.
    if (upper(entry->d_name) == base) {
      resolved.path = directory + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return resolved;
}

}  // namespace cb
