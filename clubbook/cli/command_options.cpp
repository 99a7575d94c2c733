/*
 * Fetches the club options, warning before it returns them when no record supplied them.
 */
#include "clubbook/cli/command_options.h"

#include <cstdio>

namespace cb {

ClubOptions options_in_use() {
  ClubOptions options = club_options();
  if (!options.from_record) std::fprintf(stderr, "%s\n", no_options_record_notice().c_str());
  return options;
}

}  // namespace cb
