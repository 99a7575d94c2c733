/*
 * Turns a grade chart into an SVG drawing, writing elements straight to the stream in paint order,
 * so what comes later lies on top. A grade scale and an x axis are worked out first from the
 * points. The drawing helpers then share them, so that grid, ticks, line and marks agree on where
 * a value lies. Dates are handled as day numbers and turned back into text only for labels. The
 * points must be there and in date order: the scale reads the first one, and the axis and heading
 * take first and last as the ends.
 */
#include "clubbook/cli/chart_svg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clubbook/expr/convert.h"
#include "clubbook/formats/svg_writer.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;
// The plot's frame. SVG's y grows downwards, so the top has the smaller number.
constexpr double kLeft = 70, kRight = 770, kTop = 70, kBottom = 340;
constexpr double kBreakGap = 24;     // the room between two parts of a broken date axis
constexpr double kSeasonDays = 366;  // a longer gap between two games breaks the axis
constexpr double kTickRoom = 80;     // the least room one date label needs
const char* const kFont = "DejaVu Sans, Verdana, Arial, sans-serif";
const char* const kLineColour = "#1f5fa8";
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// How a game's score is marked: the colours keep a contrast of 4.5 or more on white.
struct Mark {
  const char* label;
  const char* colour;
};
const Mark kWinMark = {"Win", "#1a7f37"};
const Mark kDrawMark = {"Draw", "#57606a"};
const Mark kLossMark = {"Loss", "#cf222e"};
const Mark kErrorMark = {"Input error", "#8250df"};

const Mark& mark_of(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::kWin:
      return kWinMark;
    case GameOutcome::kDraw:
      return kDrawMark;
    case GameOutcome::kLoss:
      return kLossMark;
    case GameOutcome::kError:
      return kErrorMark;
  }
  // Reached only by a value outside the enumeration, which is then marked as an error.
  return kErrorMark;
}

// The number is rounded to a whole day first, since it may carry a fraction. The buffer has one
// character more than the stored date, for the closing zero.
std::string shown_date(double date_number) {
  char stored[kStoredDateLength + 1] = {};
  date_from_number(stored, std::round(date_number));
  stored[kStoredDateLength] = '\0';
  return date_format(stored, "DD/MM/CCYY");
}

std::string shown_stored(const std::string& stored) {
  return date_format(stored.c_str(), "DD/MM/CCYY");
}

// The day number of the month's first day, by way of the stored text: 1990 and 9 give "19900901".
double number_of(int year, int month) {
  char stored[16];
  std::snprintf(stored, sizeof stored, "%04d%02d01", year, month);
  double number = 0;
  date_to_number(stored, &number);
  return number;
}

// Takes year and month from the digits of the stored date, so the number must be one that converts
// to a real date: "19900901" gives 1990 and 9.
void year_month(double date_number, int* year, int* month) {
  char stored[kStoredDateLength + 1] = {};
  date_from_number(stored, std::round(date_number));
  *year = (stored[0] - '0') * 1000 + (stored[1] - '0') * 100 + (stored[2] - '0') * 10 +
          (stored[3] - '0');
  *month = (stored[4] - '0') * 10 + (stored[5] - '0');
}

// A straight-line map from values to coordinates. The two values must differ, or at() divides by
// zero. The coordinates may run backwards, as they do for grades: with 100 to 200 going to 340 to
// 70, a grade of 150 lands at 340 - 135 = 205.
struct Scale {
  double low = 0, high = 1;  // the values at the two ends
  double from = 0, to = 1;   // the coordinates they go to
  double at(double value) const { return from + (value - low) / (high - low) * (to - from); }
};

// The x axis: one part for each run of games with no gap of more than a season, or one part
// counting the games.
struct XAxis {
  // Kept from left to right and never empty, since at() falls back on the last part. A value goes
  // to the first part whose high end reaches it; one beyond them all is carried on along the last
  // part's slope.
  std::vector<Scale> parts;
  double at(double value) const {
    for (const Scale& part : parts) {
      if (value <= part.high) return part.at(value);
    }
    return parts.back().at(value);
  }
};

// Games are counted from 1 and points from 0. Everything that places a game has to go through
// here, so that line and marks stay on the same x.
double x_value(const GradeChart& chart, std::size_t i, const ChartLook& look) {
  return look.axis == ChartAxis::kGame ? static_cast<double>(i + 1) : chart.points[i].date;
}

XAxis game_axis(const GradeChart& chart) {
  Scale part;
  // Half a game of room at either end keeps the marks off the frame and the range above zero: a
  // single game spans 0.5 to 1.5 and sits in the middle, at 420.
  part.low = 0.5;
  part.high = static_cast<double>(chart.points.size()) + 0.5;
  part.from = kLeft;
  part.to = kRight;
  return {{part}};
}

XAxis date_axis(const GradeChart& chart) {
  struct Run {
    double first, last;
  };
  std::vector<Run> runs;
  for (const ChartPoint& p : chart.points) {
    // Compares with the run's latest game, not its first, so a run may last many years. A gap of
    // exactly 366 days stays in the run; 367 begins a new one.
    if (runs.empty() || p.date - runs.back().last > kSeasonDays) {
      runs.push_back({p.date, p.date});
    } else {
      runs.back().last = p.date;
    }
  }
  double total_span = 0;
  for (const Run& r : runs) total_span += r.last - r.first;
  std::vector<double> weights;
  double weight_sum = 0;
  for (const Run& r : runs) {
    double span = r.last - r.first;
    // A run's share of the width follows its length, but no run falls below 15% of the total or 30
    // days, so a lone game still gets room. Runs of 300 and 0 days weigh 300 and 45.
    double weight = std::max({span, total_span * 0.15, 30.0});
    weights.push_back(weight);
    weight_sum += weight;
  }
  // The breaks come off the width before it is shared out. With weights 300 and 45, the room is
  // 700 - 24 = 676, and the parts get about 588 and 88.
  double room = (kRight - kLeft) - kBreakGap * static_cast<double>(runs.size() - 1);
  XAxis axis;
  double from = kLeft;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    double width = room * weights[i] / weight_sum;
    double span = runs[i].last - runs[i].first;
    // A run whose weight was raised above its length is centred in its part; otherwise 4% is left
    // at both ends. The 300 days get 12 on either side, the lone game 22.5. The pad is above zero,
    // so the part's ends differ even when the run is one day.
    double pad = std::max((weights[i] - span) / 2, weights[i] * 0.04);
    Scale part;
    part.low = runs[i].first - pad;
    part.high = runs[i].last + pad;
    part.from = from;
    part.to = from + width;
    axis.parts.push_back(part);
    from += width + kBreakGap;
  }
  return axis;
}

// A grade scale over every score and grade in steps of a round size, with room above and
// below so that no mark sits on the frame.
Scale grade_scale(const GradeChart& chart, double* step) {
  // Needs at least one point. A game without a grade still counts through its score.
  double low = chart.points.front().score, high = low;
  for (const ChartPoint& p : chart.points) {
    low = std::min(low, p.score);
    high = std::max(high, p.score);
    if (p.grade) {
      low = std::min(low, static_cast<double>(*p.grade));
      high = std::max(high, static_cast<double>(*p.grade));
    }
  }
  for (double size : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 5000.0}) {
    *step = size;
    // Takes the first size that needs no more than seven steps; if none does, the largest stays.
    // From 83 to 141, a size of 5 gives 11.6 steps and 10 gives 5.8, so the step is 10.
    if ((high - low) / size <= 7) break;
  }
  Scale scale;
  // A quarter step of room is added before rounding outwards to whole steps: 83 to 141 becomes
  // 80.5 to 143.5, then 80 to 150. A score of exactly 80 would move the low end to 70.
  scale.low = std::floor((low - *step / 4) / *step) * *step;
  scale.high = std::ceil((high + *step / 4) / *step) * *step;
  if (scale.high <= scale.low) scale.high = scale.low + *step;
  // The low end goes to the bottom of the frame, so higher grades are drawn higher up.
  scale.from = kBottom;
  scale.to = kTop;
  return scale;
}

void line(SvgWriter& svg, double x1, double y1, double x2, double y2, const char* colour,
          const char* width = "1") {
  svg.element("line", {{"x1", svg_number(x1)},
                       {"y1", svg_number(y1)},
                       {"x2", svg_number(x2)},
                       {"y2", svg_number(y2)},
                       {"stroke", colour},
                       {"stroke-width", width}});
}

void draw_grade_axis(SvgWriter& svg, const Scale& grades, double step) {
  // The half step of slack keeps the top grid line in despite any rounding in the sum, and is too
  // small to let in another.
  for (double value = grades.low; value <= grades.high + step / 2; value += step) {
    double y = grades.at(value);
    line(svg, kLeft, y, kRight, y, "#dddddd");
    // The label's y is its baseline, so it is lowered by 4 to look centred on the grid line.
    svg.text(kLeft - 8, y + 4, svg_number(value), {{"text-anchor", "end"}});
  }
  line(svg, kLeft, kTop, kLeft, kBottom, "#333333");
  // The word is turned about its own anchor point; the rotation must name the same x and y as the
  // text, or the word swings away from the axis.
  svg.text(18, (kTop + kBottom) / 2, "Grade",
           {{"text-anchor", "middle"},
            {"transform", "rotate(-90 18 " + svg_number((kTop + kBottom) / 2) + ")"}});
}

void tick(SvgWriter& svg, double x, const std::string& label) {
  line(svg, x, kBottom, x, kBottom + 5, "#333333");
  svg.text(x, kBottom + 20, label, {{"text-anchor", "middle"}});
}

// Ticks at month starts, or at year starts once months would crowd the part's room.
void date_ticks(SvgWriter& svg, const Scale& part, double first_game) {
  // The most labels that fit, but at least one even in a very narrow part: 588 of width gives 7.
  int most = std::max(1, static_cast<int>((part.to - part.from) / kTickRoom));
  int low_year = 0, low_month = 0, high_year = 0, high_month = 0;
  year_month(part.low, &low_year, &low_month);
  year_month(part.high, &high_year, &high_month);
  int months = (high_year - low_year) * 12 + (high_month - low_month) + 1;
  for (int step : {1, 2, 3, 6, 12, 24, 60, 120, 240, 600}) {
    std::vector<std::pair<double, std::string>> ticks;
    for (int m = 0; m <= months; ++m) {
      int year = low_year + (low_month - 1 + m) / 12, month = (low_month - 1 + m) % 12 + 1;
      // Steps below 12 are counted from January, so 3 gives January, April, July and October. From
      // 12 on, only January counts, in years that divide evenly: 24 gives the even years.
      bool on_step = step < 12 ? (month - 1) % step == 0 : month == 1 && year % (step / 12) == 0;
      double date = number_of(year, month);
      // The months of the part's two ends may start outside it, and the loop goes one month past
      // the end; both are dropped here.
      if (!on_step || date < part.low || date > part.high) continue;
      ticks.push_back({date, step < 12
                                 ? std::string(kMonths[month - 1]) + " " + std::to_string(year)
                                 : std::to_string(year)});
    }
    // Too many labels, so the next wider step is tried. With room for 7, ten month starts fail at
    // step 1 but the five or so at step 2 fit.
    if (static_cast<int>(ticks.size()) > most) continue;
    // A part shorter than a month may hold no month start: its first game's day is named.
    if (ticks.empty()) ticks.push_back({first_game, shown_date(first_game)});
    for (const auto& [date, label] : ticks) tick(svg, part.at(date), label);
    return;
  }
}

void game_ticks(SvgWriter& svg, const Scale& part) {
  // Undoes the half game that game_axis added, giving back the number of games.
  int games = static_cast<int>(part.high - 0.5);
  for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
    // Whole-number division keeps the labels to about ten: for 25 games, steps 1 and 2 give 25 and
    // 12, and step 5 gives 5, which is taken.
    if (games / step > 10) continue;
    for (int n = step; n <= games; n += step) tick(svg, part.at(n), std::to_string(n));
    // The loop starts at the step itself, so game 1 would go unlabelled with any wider step.
    if (step > 1) tick(svg, part.at(1), "1");
    return;
  }
}

void draw_x_axis(SvgWriter& svg, const GradeChart& chart, const XAxis& axis,
                 const ChartLook& look) {
  for (std::size_t i = 0; i < axis.parts.size(); ++i) {
    const Scale& part = axis.parts[i];
    line(svg, part.from, kBottom, part.to, kBottom, "#333333");
    if (look.axis == ChartAxis::kGame) {
      game_ticks(svg, part);
      continue;
    }
    // Looks for the earliest game within this part. date_ticks labels that day when the part has
    // no tick of its own.
    double first = part.high;
    for (const ChartPoint& p : chart.points) {
      if (p.date >= part.low && p.date <= part.high) first = std::min(first, p.date);
    }
    date_ticks(svg, part, first);
    if (i + 1 < axis.parts.size()) {  // the break: two slanted strokes across the axis
      for (double x : {part.to + kBreakGap / 2 - 4, part.to + kBreakGap / 2 + 2}) {
        line(svg, x - 3, kBottom + 6, x + 3, kBottom - 6, "#333333", "1.5");
      }
    }
  }
  const char* label = look.axis == ChartAxis::kGame ? "Game number" : "Date of game";
  svg.text((kLeft + kRight) / 2, kBottom + 45, label, {{"text-anchor", "middle"}});
}

// Draws the mark centred near the point, with a shape for each result so that it can be told
// without colour. As y grows downwards, the win's tip at -5 points up and the loss's at +5 points
// down.
void draw_mark(SvgWriter& svg, double x, double y, GameOutcome outcome) {
  const char* colour = mark_of(outcome).colour;
  auto at = [&](double dx, double dy) { return svg_number(x + dx) + "," + svg_number(y + dy); };
  switch (outcome) {
    case GameOutcome::kWin:
      svg.element("polygon", {{"points", at(0, -5) + " " + at(4.5, 3.5) + " " + at(-4.5, 3.5)},
                              {"fill", colour}});
      break;
    case GameOutcome::kLoss:
      svg.element("polygon", {{"points", at(0, 5) + " " + at(4.5, -3.5) + " " + at(-4.5, -3.5)},
                              {"fill", colour}});
      break;
    case GameOutcome::kDraw:
      svg.element("circle",
                  {{"cx", svg_number(x)}, {"cy", svg_number(y)}, {"r", "3.5"}, {"fill", colour}});
      break;
    case GameOutcome::kError:
      line(svg, x - 4, y - 4, x + 4, y + 4, colour, "2");
      line(svg, x - 4, y + 4, x + 4, y - 4, colour, "2");
      break;
  }
}

void draw_points(SvgWriter& svg, const GradeChart& chart, const XAxis& axis, const Scale& grades,
                 const ChartLook& look) {
  std::string grade_line;
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    const ChartPoint& p = chart.points[i];
    // A game without a grade adds no corner, so the line runs straight from the grade before it to
    // the one after.
    if (!p.grade) continue;
    if (!grade_line.empty()) grade_line += ' ';
    grade_line += svg_number(axis.at(x_value(chart, i, look))) + "," +
                  svg_number(grades.at(static_cast<double>(*p.grade)));
  }
  if (!grade_line.empty()) {
    svg.element(
        "polyline",
        {{"points", grade_line}, {"fill", "none"}, {"stroke", kLineColour}, {"stroke-width", "2"}});
  }
  // A second pass, after the line is written, so that the marks lie over it. Each game is marked
  // here, graded or not.
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    const ChartPoint& p = chart.points[i];
    draw_mark(svg, axis.at(x_value(chart, i, look)), grades.at(p.score), p.outcome);
  }
}

void mark_final_grade(SvgWriter& svg, const GradeChart& chart, const XAxis& axis,
                      const Scale& grades, const ChartLook& look) {
  const ChartPoint& last = chart.points.back();
  // Only the very last game counts: if it has no grade, nothing is marked, even when earlier games
  // have one.
  if (!last.grade) return;
  double x = axis.at(x_value(chart, chart.points.size() - 1, look));
  double y = grades.at(static_cast<double>(*last.grade));
  svg.element("circle", {{"cx", svg_number(x)},
                         {"cy", svg_number(y)},
                         {"r", "6"},
                         {"fill", "none"},
                         {"stroke", kLineColour},
                         {"stroke-width", "2"}});
  // The label is set to the left of the ring unless that would run into the grade axis. At x = 300
  // the text ends at 290; at x = 200 it starts at 210.
  bool room_on_left = x - kLeft > 140;
  svg.text(room_on_left ? x - 10 : x + 10, y - 12, "Final grade " + std::to_string(*last.grade),
           {{"text-anchor", room_on_left ? "end" : "start"},
            {"font-weight", "bold"},
            {"fill", kLineColour}});
}

void draw_legend(SvgWriter& svg) {
  double x = kLeft, y = 50;
  line(svg, x, y - 4, x + 24, y - 4, kLineColour, "2");
  svg.text(x + 30, y, "Grade after each game");
  x += 200;
  // The key uses draw_mark and mark_of like the plot itself, so a changed shape or colour shows in
  // both.
  for (GameOutcome outcome :
       {GameOutcome::kWin, GameOutcome::kDraw, GameOutcome::kLoss, GameOutcome::kError}) {
    draw_mark(svg, x, y - 4, outcome);
    svg.text(x + 10, y, mark_of(outcome).label);
    x += outcome == GameOutcome::kLoss ? 70 : 60;
  }
}

std::string games_text(int count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? " game" : " games");
}

}  // namespace

std::string chart_left_out(const GradeChart& chart) {
  std::string note;
  if (chart.undated > 0) note = games_text(chart.undated, "undated");
  if (chart.deleted > 0) {
    note += (note.empty() ? "" : " and ") + games_text(chart.deleted, "deleted");
  }
  return note.empty() ? note : note + " left out";
}

// A bound that was asked for is shown even if no game was played on it; the first or last game's
// date stands in for a missing one. Without points only the name is given, as there is no first
// game to read.
std::string chart_heading(const GradeChart& chart) {
  std::string heading =
      cp437_to_utf8(chart.name) + " (player " + std::to_string(chart.player) + ")";
  if (chart.points.empty()) return heading;
  std::string from =
      chart.since ? shown_stored(*chart.since) : shown_date(chart.points.front().date);
  std::string to = chart.until ? shown_stored(*chart.until) : shown_date(chart.points.back().date);
  return heading + ", " + from + " to " + to;
}

void write_chart_svg(std::ostream& out, const GradeChart& chart, const ChartLook& look) {
  std::string heading = chart_heading(chart);
  std::string left_out = chart_left_out(chart);
  std::string title = heading + (left_out.empty() ? "" : " (" + left_out + ")");
  SvgWriter svg = look.in_page ? SvgWriter(out, kWidth, kHeight, "Grade after each game: " + title)
                               : SvgWriter(out, kWidth, kHeight);
  svg.element(
      "rect",
      {{"width", std::to_string(kWidth)}, {"height", std::to_string(kHeight)}, {"fill", "white"}});
  svg.begin("g", {{"font-family", kFont}, {"font-size", "12"}, {"fill", "#222222"}});
  svg.text(kLeft, 24, title, {{"font-size", "15"}, {"font-weight", "bold"}});
  // Only a starting value: grade_scale overwrites it, and draw_grade_axis must get the same step
  // to hit the scale's ends.
  double step = 10;
  Scale grades = grade_scale(chart, &step);
  XAxis axis = look.axis == ChartAxis::kGame ? game_axis(chart) : date_axis(chart);
  draw_grade_axis(svg, grades, step);
  draw_x_axis(svg, chart, axis, look);
  draw_points(svg, chart, axis, grades, look);
  mark_final_grade(svg, chart, axis, grades, look);
  draw_legend(svg);
  svg.end("g");
}

}  // namespace cb
