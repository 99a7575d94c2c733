// A player's grade chart drawn as SVG, 800 x 400: the grade after each game as a line, each
// game's score as a mark shaped and coloured by its result, the final grade marked, the player
// and the period in the title with the games left out. The date axis has its ticks at month or
// year starts and breaks where more than a season passes without a game; or it counts games.
#pragma once

#include <ostream>
#include <string>

#include "clubbook/club/grade_chart.h"

namespace cb {

enum class ChartAxis { kDate, kGame };

struct ChartLook {
  ChartAxis axis = ChartAxis::kDate;
  // Inside an HTML page: no XML declaration, and an image titled for screen readers.
  bool in_page = false;
};

// The chart must hold at least one point.
void write_chart_svg(std::ostream& out, const GradeChart& chart, const ChartLook& look = {});

// "2 undated games and 1 deleted game left out", or "" when none was.
std::string chart_left_out(const GradeChart& chart);

// "Ann Whitlow (player 1), 01/09/1990 to 28/06/1991": the name and the period charted.
std::string chart_heading(const GradeChart& chart);

}  // namespace cb
