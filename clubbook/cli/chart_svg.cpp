#include "clubbook/cli/chart_svg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clubbook/formats/svg_writer.h"
#include "clubbook/expr/convert.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;
constexpr double kLeft = 70, kRight = 740, kTop = 60, kBottom = 340;
constexpr int kMostDateTicks = 6;
constexpr double kDaysAroundOneDay = 15;
const char* const kFont = "DejaVu Sans, Verdana, Arial, sans-serif";
const char* const kLineColour = "#1f5fa8";
const char* const kDotColour = "#e07b00";

struct Scale {
  double low = 0, high = 1;  // the values at the two ends
  double from = 0, to = 1;   // the coordinates they go to
  double at(double value) const { return from + (value - low) / (high - low) * (to - from); }
};

std::string shown_date(double date_number) {
  char stored[kStoredDateLength + 1] = {};
  date_from_number(stored, std::round(date_number));
  stored[kStoredDateLength] = '\0';
  return date_format(stored, "DD/MM/CCYY");
}

// A grade scale over every score and grade, in steps of a round size.
Scale grade_scale(const GradeChart& chart, double* step) {
  double low = chart.points.front().score, high = low;
  for (const ChartPoint& p : chart.points) {
    low = std::min(low, p.score);
    high = std::max(high, p.score);
    if (p.grade) {
      low = std::min(low, static_cast<double>(*p.grade));
      high = std::max(high, static_cast<double>(*p.grade));
    }
  }
  for (double size : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0, 1000.0}) {
    *step = size;
    if ((high - low) / size <= 8) break;
  }
  Scale scale;
  scale.low = std::floor(low / *step) * *step;
  scale.high = std::ceil(high / *step) * *step;
  if (scale.high <= scale.low) scale.high = scale.low + *step;
  scale.from = kBottom;
  scale.to = kTop;
  return scale;
}

Scale date_scale(const GradeChart& chart) {
  Scale scale;
  scale.low = chart.points.front().date;
  scale.high = chart.points.back().date;
  if (scale.high <= scale.low) {
    scale.low -= kDaysAroundOneDay;
    scale.high += kDaysAroundOneDay;
  }
  scale.from = kLeft;
  scale.to = kRight;
  return scale;
}

void draw_grade_axis(SvgWriter& svg, const Scale& grades, double step) {
  for (double value = grades.low; value <= grades.high + step / 2; value += step) {
    double y = grades.at(value);
    svg.element("line", {{"x1", svg_number(kLeft)},
                         {"y1", svg_number(y)},
                         {"x2", svg_number(kRight)},
                         {"y2", svg_number(y)},
                         {"stroke", "#dddddd"}});
    svg.text(kLeft - 8, y + 4, svg_number(value), {{"text-anchor", "end"}});
  }
  svg.text(18, (kTop + kBottom) / 2, "Grade",
           {{"text-anchor", "middle"},
            {"transform", "rotate(-90 18 " + svg_number((kTop + kBottom) / 2) + ")"}});
}

void draw_date_axis(SvgWriter& svg, const Scale& dates) {
  svg.element("line", {{"x1", svg_number(kLeft)},
                       {"y1", svg_number(kBottom)},
                       {"x2", svg_number(kRight)},
                       {"y2", svg_number(kBottom)},
                       {"stroke", "#333333"}});
  svg.element("line", {{"x1", svg_number(kLeft)},
                       {"y1", svg_number(kTop)},
                       {"x2", svg_number(kLeft)},
                       {"y2", svg_number(kBottom)},
                       {"stroke", "#333333"}});
  int days = static_cast<int>(std::round(dates.high - dates.low));
  int ticks = std::min(kMostDateTicks, days + 1);
  for (int i = 0; i < ticks; ++i) {
    double date = dates.low + (dates.high - dates.low) * i / std::max(1, ticks - 1);
    double x = dates.at(date);
    svg.element("line", {{"x1", svg_number(x)},
                         {"y1", svg_number(kBottom)},
                         {"x2", svg_number(x)},
                         {"y2", svg_number(kBottom + 5)},
                         {"stroke", "#333333"}});
    svg.text(x, kBottom + 20, shown_date(date), {{"text-anchor", "middle"}});
  }
  svg.text((kLeft + kRight) / 2, kBottom + 45, "Date of game", {{"text-anchor", "middle"}});
}

void draw_points(SvgWriter& svg, const GradeChart& chart, const Scale& dates, const Scale& grades) {
  std::string line;
  for (const ChartPoint& p : chart.points) {
    if (!p.grade) continue;
    if (!line.empty()) line += ' ';
    line +=
        svg_number(dates.at(p.date)) + "," + svg_number(grades.at(static_cast<double>(*p.grade)));
  }
  if (!line.empty()) {
    svg.element(
        "polyline",
        {{"points", line}, {"fill", "none"}, {"stroke", kLineColour}, {"stroke-width", "2"}});
  }
  for (const ChartPoint& p : chart.points) {
    svg.element("circle", {{"cx", svg_number(dates.at(p.date))},
                           {"cy", svg_number(grades.at(p.score))},
                           {"r", "3.5"},
                           {"fill", kDotColour}});
  }
}

void mark_final_grade(SvgWriter& svg, const GradeChart& chart, const Scale& dates,
                      const Scale& grades) {
  const ChartPoint& last = chart.points.back();
  if (!last.grade) return;
  double x = dates.at(last.date), y = grades.at(static_cast<double>(*last.grade));
  svg.element("circle", {{"cx", svg_number(x)},
                         {"cy", svg_number(y)},
                         {"r", "6"},
                         {"fill", "none"},
                         {"stroke", kLineColour},
                         {"stroke-width", "2"}});
  svg.text(x - 10, y - 12, "Final grade " + std::to_string(*last.grade),
           {{"text-anchor", "end"}, {"font-weight", "bold"}, {"fill", kLineColour}});
}

void draw_legend(SvgWriter& svg) {
  double x = kRight - 330, y = 44;
  svg.element("line", {{"x1", svg_number(x)},
                       {"y1", svg_number(y - 4)},
                       {"x2", svg_number(x + 24)},
                       {"y2", svg_number(y - 4)},
                       {"stroke", kLineColour},
                       {"stroke-width", "2"}});
  svg.text(x + 30, y, "Grade after each game");
  svg.element(
      "circle",
      {{"cx", svg_number(x + 205)}, {"cy", svg_number(y - 4)}, {"r", "3.5"}, {"fill", kDotColour}});
  svg.text(x + 215, y, "Game score");
}

}  // namespace

void write_chart_svg(std::ostream& out, const GradeChart& chart) {
  SvgWriter svg(out, kWidth, kHeight);
  svg.element(
      "rect",
      {{"width", std::to_string(kWidth)}, {"height", std::to_string(kHeight)}, {"fill", "white"}});
  svg.begin("g", {{"font-family", kFont}, {"font-size", "12"}, {"fill", "#222222"}});
  std::string title = cp437_to_utf8(chart.name) + " (player " + std::to_string(chart.player) + ")";
  svg.text(kLeft, 26, title + ": grade after each game",
           {{"font-size", "16"}, {"font-weight", "bold"}});
  double step = 10;
  Scale grades = grade_scale(chart, &step);
  Scale dates = date_scale(chart);
  draw_grade_axis(svg, grades, step);
  draw_date_axis(svg, dates);
  draw_points(svg, chart, dates, grades);
  mark_final_grade(svg, chart, dates, grades);
  draw_legend(svg);
  svg.end("g");
}

}  // namespace cb
