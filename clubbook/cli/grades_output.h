// The grading list as the command line writes it: an aligned table for a terminal, CSV
// (RFC 4180 quoting, LF line ends) or JSON; UTF-8 throughout.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clubbook/club/club_grades.h"
#include "clubbook/formats/csv_text.h"

namespace cb {

enum class GradesFormat { kText, kCsv, kJson };

struct GradesListing {
  GradesQuery query;
  std::vector<PlayerGrade> players;
};

void write_grades(std::ostream& out, const GradesListing& listing, GradesFormat format);

}  // namespace cb
