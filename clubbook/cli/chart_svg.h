// A player's grade chart drawn as SVG, 800 x 400: the grade after each game as a line, each
// game's score as a dot, the final grade marked, dated axes, the player in the title.
#pragma once

#include <ostream>

#include "clubbook/club/grade_chart.h"

namespace cb {

// The chart must hold at least one point.
void write_chart_svg(std::ostream& out, const GradeChart& chart);

}  // namespace cb
