// How the store turns a table or index name into a file: the name's last part is upper-cased
// and given the extension when it has none; when that exact file is missing, a file of the
// same name in another case in the same directory is used (files copied from DOS disks often
// arrive in lower case).
#pragma once

#include <string>
#include <string_view>

namespace cb {

struct ResolvedName {
  std::string wanted;   // the directory part as given, the name upper-cased with its extension
  std::string display;  // the name alone, as the error window and table_name show it
  std::string path;     // the file to open: wanted, or its case-insensitive match
};

// extension is given with its dot, e.g. ".DBF".
ResolvedName resolve_file_name(std::string_view name, std::string_view extension);

}  // namespace cb
