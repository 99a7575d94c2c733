// clubbook publish DIR: the club's web pages written into a side folder beside DIR and put in
// DIR's place whole, so that a web server never serves half a site.
#pragma once

#include <optional>
#include <string>

#include "clubbook/club/player_record.h"

namespace cb {

struct PublishRequest {
  std::string folder;                // absolute: named before -C changes the folder
  std::string named;                 // as the user gave it, for the messages
  std::optional<std::string> title;  // UTF-8; default the options record's name
  std::optional<std::string> since;  // stored dates (CCYYMMDD), inclusive
  std::optional<std::string> until;
  SeasonStart season_start;
  int min_games = 0;
  std::int16_t movement = 0;
};

// The pages of the open club; 0, or 1 after saying on standard error why they are not there.
int run_publish(const PublishRequest& request);

// The file clubbook keeps in a site it wrote: only such a folder (or an empty one) is replaced.
inline constexpr const char* kSiteMark = ".clubbook-site";

}  // namespace cb
