// The grading list as the command line writes it: an aligned table for a terminal, CSV
// (RFC 4180 quoting, LF line ends) or JSON; UTF-8 throughout.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clubbook/core/club_grades.h"

namespace cb {

enum class GradesFormat { kText, kCsv, kJson };

struct GradesListing {
  GradesQuery query;
  std::vector<PlayerGrade> players;
};

void write_grades(std::ostream& out, const GradesListing& listing, GradesFormat format);

// A field quoted as RFC 4180 asks when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text);

}  // namespace cb
