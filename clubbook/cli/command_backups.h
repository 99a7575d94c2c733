// The commands that keep a backup before they change the tables, and the one that puts it
// back: clubbook pack, the backup an import makes, clubbook undo. Each returns the exit code,
// or whether the command may go on.
#pragma once

#include "clubbook/cli/command_data.h"
#include "clubbook/cli/command_problems.h"

namespace cb {

// The import's table copied into a new backup; false after saying why not (then nothing is to
// be written).
bool import_backed_up(const ImportRequest& request);

int run_pack(ProblemCollector& problems);

int run_undo();

}  // namespace cb
