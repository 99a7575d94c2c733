// Making new, empty table and index files in dBASE III+ form. The program itself only opens
// existing files; tests and the distribution's example-data builder make them with these.
#pragma once

#include <string>
#include <vector>

namespace cb {

struct NewField {
  std::string name;  // at most 10 characters
  char type = 'C';   // C, N, D or L
  int width = 1;
  int decimals = 0;
};

// A table with the fields and no records: header, descriptors, 0x0D and 0x1A. The header's
// date is the given one (year, month 1-12, day). Reports 100 on failure; 0 or -1.
int create_table(const std::string& path, const std::vector<NewField>& fields, int year, int month,
                 int day);

// An empty index over the key expression: key type 0 (character, key_length bytes) or
// 1 (numeric or date, 8 bytes). Fill it with reindex. Reports 100 on failure; 0 or -1.
int create_index(const std::string& path, const std::string& expression, bool numeric_key,
                 int key_length, bool unique);

}  // namespace cb
