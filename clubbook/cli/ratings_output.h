// The monthly ratings as the command line writes them: one row per player per rated month, or
// with --latest one row per rated player, best first; an aligned table for a terminal, CSV
// (RFC 4180 quoting, LF line ends) or JSON; UTF-8 throughout. The games left out as one line.
#pragma once

#include <ostream>
#include <string>

#include "clubbook/club/club_ratings.h"

namespace cb {

enum class RatingsFormat { kText, kCsv, kJson };

struct RatingsListing {
  RatingsQuery query;
  ClubRatings ratings;
  bool latest = false;
};

void write_ratings(std::ostream& out, const RatingsListing& listing, RatingsFormat format);

// "12 games left out: 9 undated, 3 with RESULT other than 1, 0.5, 0", or empty when none was.
std::string left_out_line(const LeftOutGames& left_out);

}  // namespace cb
