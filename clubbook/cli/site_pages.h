// The club's web pages as text: the grading list (index.html), a page per player, a page per
// season and the style sheet. Plain HTML5 that any web host serves: no fonts, images or scripts
// from elsewhere; a small inline script sorts the lists, which read in full without it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clubbook/club/club_grades.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/club/player_record.h"

namespace cb {

// A player's latest monthly rating, as the list shows it.
struct SiteRating {
  long rating = 0;
  bool partial = false;
};

struct SiteList {
  std::vector<PlayerGrade> players;  // in list order, provisional players last
  int min_games = 0;                 // the least games of a player who is not provisional
};

struct SiteFacts {
  std::string title;     // the club's name (UTF-8)
  std::string period;    // "All games" or "Games from 01/09/1990 to 30/06/1991"
  std::string made;      // the day the pages were made, DD/MM/YYYY
  std::string made_iso;  // the same as YYYY-MM-DD
  std::map<int, SiteRating> ratings;
  std::vector<std::string> seasons;  // "1990-91", oldest first
};

struct PlayerPage {
  const PlayerGrade* grade = nullptr;
  PlayerRecord record;
  std::optional<GradeChart> chart;  // none without a dated game
  std::string chart_svg;            // the chart drawn for the page
  std::string chart_left_out;       // "1 undated game left out" or ""
};

std::string index_page(const SiteFacts& facts, const SiteList& list);
std::string season_page(const SiteFacts& facts, const std::string& season, const SiteList& list);
std::string player_page(const SiteFacts& facts, const PlayerPage& page);
std::string style_sheet();

}  // namespace cb
