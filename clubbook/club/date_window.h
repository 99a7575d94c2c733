// Whether a game's stored date (CCYYMMDD) lies inside a period given by stored dates, both ends
// inclusive. With either end given, a blank date lies inside no period.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb {

inline bool date_inside(const std::optional<std::string>& since,
                        const std::optional<std::string>& until, std::string_view stored) {
  if (!since && !until) return true;
  if (stored.find_first_not_of(' ') == std::string_view::npos) return false;
  if (since && stored < *since) return false;
  if (until && stored > *until) return false;
  return true;
}

}  // namespace cb
