// clubbook check [--data] [--format text|csv|json]: the index check, and with --data the check
// of the games' data, as lines on standard error (text) or as a document on standard output.
#pragma once

#include "clubbook/cli/command_problems.h"

namespace cb {

enum class CheckFormat { kText, kCsv, kJson };

struct CheckRequest {
  bool data = false;
  CheckFormat format = CheckFormat::kText;
};

// 0 when nothing is found, else 1.
int run_check(const CheckRequest& request, ProblemCollector& problems);

}  // namespace cb
