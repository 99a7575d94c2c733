/*
 * Builds the club's HTML pages and their style sheet as strings, leaving it to the caller to store
 * them. index_page, season_page and player_page each join a head, a header, tables and a foot, and
 * the head opens the body that the foot closes. Pages in a subfolder pass "../" as root, so that
 * links and the style sheet resolve from there. Sorting ties several parts together: a table's
 * sortable class, a heading's num class and a cell's data-sort attribute are what the inline
 * script reads. The cell helpers take finished HTML, so free text has to be escaped before it
 * reaches them.
 */
#include "clubbook/cli/site_pages.h"

#include <cmath>
#include <cstdio>

#include "clubbook/expr/convert.h"
#include "clubbook/formats/svg_writer.h"
#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

// Every text a page shows goes through here: stored names are CP437, and any of them may hold
// <, & or quotes.
std::string esc(const std::string& utf8) {
  return xml_escaped(utf8);
}

// Drops the trailing blanks, then converts, then escapes. Escaping comes last because esc works on
// UTF-8. A name of blanks only gives an empty string through the npos case.
std::string stored_text(const std::string& cp437) {
  std::size_t end = cp437.find_last_not_of(' ');
  return esc(cp437_to_utf8(cp437.substr(0, end == std::string::npos ? 0 : end + 1)));
}

// An empty result does double duty: it leaves the cell blank and, as data-sort, makes the script
// put the row last.
std::string number_or_blank(const std::optional<long>& value) {
  return value ? std::to_string(*value) : "";
}

// The tallies are doubles, and to_string on a double would print 12 as "12.000000"; the cast drops
// the fraction first.
std::string count(double tally) {
  return std::to_string(static_cast<long>(tally));
}

std::string one_decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Escapes the title itself, so callers pass plain UTF-8; an already escaped & would show up as
// &amp; in the browser's title. root goes in as it is.
std::string page_head(const std::string& title, const std::string& root) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         esc(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + root +
         "style.css\">\n</head>\n<body>\n";
}

// Sorts a table when a column's heading is pressed: numbers by value, blanks last, text by
// letters; pressing again turns the order round. Without scripts the list is in rank order.
const char* const kSortScript = R"(<script>
document.querySelectorAll("table.sortable").forEach(function (table) {
  var heads = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(heads, function (th, column) {
    var button = document.createElement("button");
    button.type = "button";
    button.textContent = th.textContent;
    th.textContent = "";
    th.appendChild(button);
    button.addEventListener("click", function () {
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      var down = th.getAttribute("aria-sort") !== "descending";
      var value = function (row) {
        var cell = row.cells[column];
        return cell.hasAttribute("data-sort") ? cell.getAttribute("data-sort") : cell.textContent;
      };
      var numeric = th.classList.contains("num");
      rows.sort(function (a, b) {
        var x = value(a), y = value(b);
        if (numeric) {
          if (x === "" || y === "") return (x === "") - (y === "");
          return down ? y - x : x - y;
        }
        return down ? y.localeCompare(x) : x.localeCompare(y);
      });
      Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
      th.setAttribute("aria-sort", down ? "descending" : "ascending");
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
});
</script>
)";

// The script stands at the end of the body because it looks for its tables as soon as it runs, and
// they must have been parsed by then. The made texts go in unescaped.
std::string page_foot(const SiteFacts& facts, bool sortable) {
  return "<footer><p>Made by clubbook on <time datetime=\"" + facts.made_iso + "\">" + facts.made +
         "</time>.</p></footer>\n" + (sortable ? kSortScript : "") + "</body>\n</html>\n";
}

// A numeric heading gets the class num, which does two things: the style sheet aligns it right,
// and the script compares its column as numbers instead of letters. A text column must therefore
// pass false. The label is not escaped.
std::string th(const char* label, bool numeric = true) {
  return std::string("<th scope=\"col\"") + (numeric ? " class=\"num\"" : "") + ">" + label +
         "</th>";
}

// Like num below, takes text that is already escaped or cannot need it.
std::string td(const std::string& text) {
  return "<td>" + text + "</td>";
}
std::string num(const std::string& text) {
  return "<td class=\"num\">" + text + "</td>";
}

std::string seasons_nav(const SiteFacts& facts, const std::string& root) {
  // With no seasons the whole block goes, heading included, rather than leaving an empty list.
  if (facts.seasons.empty()) return "";
  std::string nav = "<nav aria-label=\"Seasons\"><h2>Seasons</h2>\n<ul class=\"seasons\">\n";
  for (const std::string& season : facts.seasons) {
    // The season is also the file name, so "1990-91" leads to seasons/1990-91.html; the page has
    // to be stored under just that name.
    nav += "<li><a href=\"" + root + "seasons/" + season + ".html\">" + season + "</a></li>\n";
  }
  return nav + "</ul></nav>\n";
}

std::string rating_cell(const SiteFacts& facts, int player) {
  auto found = facts.ratings.find(player);
  // A player without a monthly rating still needs a cell, or the row would be one short. The empty
  // data-sort puts it last in either direction.
  if (found == facts.ratings.end()) return "<td class=\"num\" data-sort=\"\"></td>";
  const SiteRating& r = found->second;
  // data-sort carries the bare number, because the cell's text may be "1650 (p)", which the script
  // could not subtract.
  return "<td class=\"num\" data-sort=\"" + std::to_string(r.rating) + "\">" +
         std::to_string(r.rating) +
         (r.partial ? " <abbr title=\"partial: fewer than 10 rated games\">(p)</abbr>" : "") +
         "</td>";
}

// The grading list's table; root leads from the page to the site's top folder.
std::string list_table(const SiteFacts& facts, const SiteList& list, const std::string& caption,
                       const std::string& root, bool with_ratings) {
  // The script finds a row's value by the position of the heading, so the cells below must keep
  // exactly the order of these headings: rank, name, games, won, lost, drawn, grade, rating. The
  // caption is escaped here, so callers pass plain text.
  std::string html =
      "<div class=\"table-wrap\">\n<table class=\"list sortable\" id=\"grades\">\n"
      "<caption>" +
      esc(caption) + "</caption>\n<thead><tr>" + th("Rank") + th("Name", false) + th("Games") +
      th("Won") + th("Lost") + th("Drawn") + th("Grade") + th("Rating (2020)");
  // Goes with the rating_cell call in the loop: both hang on with_ratings, and one without the
  // other would leave headings and cells out of step.
  if (with_ratings) html += th("Latest rating");
  html += "</tr></thead>\n<tbody>\n";
  for (const PlayerGrade& p : list.players) {
    const GradeTallies& t = p.tallies;
    bool marked = p.provisional;
    // One row per player in the order given; nothing is sorted here. The name is a row heading
    // that links to players/<number>.html, so the player's number decides the file name. Grade and
    // rating stand twice, as the sort value and as the text, and both are blank when missing.
    html += std::string("<tr data-player=\"") + std::to_string(p.player) + "\"" +
            (marked ? " class=\"provisional\"" : "") + ">" + num(std::to_string(p.rank)) +
            "<th scope=\"row\"><a href=\"" + root + "players/" + std::to_string(p.player) +
            ".html\">" + stored_text(p.name) + "</a>" +
            (marked ? " <abbr title=\"provisional: fewer than " + std::to_string(list.min_games) +
                          " games\">P</abbr>"
                    : "") +
            "</th>" + num(count(t.games)) + num(count(t.won)) + num(count(t.lost)) +
            num(count(t.drawn)) + "<td class=\"num\" data-sort=\"" + number_or_blank(p.grade) +
            "\">" + number_or_blank(p.grade) + "</td><td class=\"num\" data-sort=\"" +
            number_or_blank(p.rating) + "\">" + number_or_blank(p.rating) + "</td>";
    if (with_ratings) html += rating_cell(facts, p.player);
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n</div>\n";
  // With a minimum of 0 nobody can have played fewer games, so the note is left out.
  if (list.min_games > 0) {
    html += "<p class=\"note\">Players marked P have played fewer than " +
            std::to_string(list.min_games) + " games; they are listed after the others.</p>\n";
  }
  return html;
}

// Goes by the outcome alone and not by the colour, so a win reads 1-0 with Black as well. An
// outcome that is an error shows the result as it was stored: "2" gives "2 (input error)" and an
// empty one "blank (input error)". The return value is already escaped.
std::string result_from_side(const PlayerGameLine& line) {
  switch (line.scored.outcome) {
    case GameOutcome::kWin:
      return "1-0";
    case GameOutcome::kDraw:
      return "½-½";
    case GameOutcome::kLoss:
      return "0-1";
    case GameOutcome::kError:
      break;
  }
  return esc(line.game.result_text.empty() ? "blank" : line.game.result_text) + " (input error)";
}

const char* colour_name(Colour colour) {
  switch (colour) {
    case Colour::kWhite:
      return "White";
    case Colour::kBlack:
      return "Black";
    // Leaves the switch for the "?" below. Having no default lets a compiler warn when a colour is
    // added and not handled.
    case Colour::kUnknown:
      break;
  }
  return "?";
}

// Keeps the order of page.record.lines, so the promise of date order in the note and caption rests
// on whoever filled the record. Without lines the headings still appear.
std::string games_table(const PlayerPage& page) {
  std::string html =
      "<h2>Games</h2>\n<p class=\"note\">The games that count, in date order "
      "(undated games last).</p>\n<div class=\"table-wrap\">\n"
      "<table class=\"games\" id=\"games\">\n<caption>In date order</caption>\n"
      "<thead><tr>" +
      th("Date", false) + th("Event", false) + th("Colour", false) + th("Opponent", false) +
      th("Opponent's grade") + th("Result", false) + th("Score") + th("Grade after") +
      "</tr></thead>\n<tbody>\n";
  for (const PlayerGameLine& line : page.record.lines) {
    const ClubGame& g = line.game;
    // A date number of zero means there is no date to format, and the cell says so in words.
    std::string date = g.date_number ? date_format(g.date.c_str(), "DD/MM/CCYY") : "undated";
    // Event and opponent are stored names and need the CP437 conversion as well as escaping; the
    // grade text is only escaped. result_from_side has done its own escaping, and a second pass
    // would spoil it.
    html += "<tr data-record=\"" + std::to_string(g.record) + "\">" + td(date) +
            td(stored_text(g.event)) + td(colour_name(line.colour)) +
            td(stored_text(line.opponent)) + num(esc(g.grade_text)) + td(result_from_side(line)) +
            num(svg_number(line.scored.score)) + num(number_or_blank(line.grade_after)) + "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

std::string seasons_table(const PlayerPage& page) {
  // A player without season lines gets no table, heading or note at all.
  if (page.record.seasons.empty()) return "";
  std::string html =
      "<h2>Seasons</h2>\n<div class=\"table-wrap\">\n<table class=\"by-season\">\n"
      "<caption>By season</caption>\n<thead><tr>" +
      th("Season", false) + th("Games") + th("Score") + th("Grade") + th("Performance") +
      "</tr></thead>\n<tbody>\n";
  for (const SeasonLine& s : page.record.seasons) {
    // lround takes halves away from zero, so 131.5 shows as 132. A season without a performance
    // leaves the cell blank, not 0.
    std::string performance =
        s.performance ? std::to_string(std::lround(*s.performance)) : std::string();
    // The link has a fixed "../" because this table is used on the player pages, which lie one
    // folder below the top.
    html += "<tr><th scope=\"row\"><a href=\"../seasons/" + s.season + ".html\">" + s.season +
            "</a></th>" + num(std::to_string(s.games)) + num(one_decimal(s.score)) +
            num(number_or_blank(s.grade)) + num(performance) + "</tr>\n";
  }
  html +=
      "</tbody>\n</table>\n</div>\n<p class=\"note\">Performance: the opponents' mean grade "
      "plus the percentage scored less 50, over the games with a result of 1, ½ or 0.</p>\n";
  return html;
}

// Drawn comes before lost here, while the grading list has lost before drawn; cells copied from
// one table to the other would land under the wrong heading. The cells have no data-sort, so the
// script sorts by their text.
std::string opponents_table(const PlayerPage& page) {
  std::string html =
      "<h2>Head to head</h2>\n<div class=\"table-wrap\">\n"
      "<table class=\"opponents sortable\">\n<caption>By opponent</caption>\n"
      "<thead><tr>" +
      th("Opponent", false) + th("Games") + th("Won") + th("Drawn") + th("Lost") +
      "</tr></thead>\n<tbody>\n";
  for (const OpponentLine& o : page.record.opponents) {
    html += "<tr><th scope=\"row\">" + stored_text(o.name) + "</th>" +
            num(std::to_string(o.games)) + num(std::to_string(o.won)) +
            num(std::to_string(o.drawn)) + num(std::to_string(o.lost)) + "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

// Missing values are spelled out as "none yet" or "none", since a blank next to a label would look
// like a mistake; the tables leave them blank.
std::string player_summary(const SiteFacts& facts, const PlayerGrade& p) {
  std::string html = "<dl class=\"summary\">\n<dt>Grade</dt><dd>" +
                     (p.grade ? std::to_string(*p.grade) : std::string("none yet")) +
                     "</dd>\n<dt>Rating (2020 conversion)</dt><dd>" +
                     (p.rating ? std::to_string(*p.rating) : std::string("none")) + "</dd>\n";
  auto found = facts.ratings.find(p.player);
  html += "<dt>Latest monthly rating</dt><dd>";
  if (found == facts.ratings.end()) {
    html += "none";
  } else {
    html += std::to_string(found->second.rating) +
            (found->second.partial ? " (partial: fewer than 10 rated games)" : "");
  }
  // Input errors are named only when there are some: 12 games might read "12 (won 5, drawn 3, lost
  // 3, input errors 1)".
  html += "</dd>\n<dt>Games</dt><dd>" + count(p.tallies.games) + " (won " + count(p.tallies.won) +
          ", drawn " + count(p.tallies.drawn) + ", lost " + count(p.tallies.lost) +
          (p.tallies.errors > 0 ? ", input errors " + count(p.tallies.errors) : "") +
          ")</dd>\n</dl>\n";
  return html;
}

}  // namespace

// The page in the top folder, hence the empty root. The title is passed plain to page_head and
// escaped by hand for the heading.
std::string index_page(const SiteFacts& facts, const SiteList& list) {
  std::string html = page_head(facts.title + ": grading list", "");
  html += "<header>\n<h1>" + esc(facts.title) + "</h1>\n<p class=\"period\">" + esc(facts.period) +
          "</p>\n</header>\n<main>\n";
  html += list_table(facts, list, "Grading list: " + facts.period, "", true);
  html +=
      "<p class=\"note\">Rating (2020): the federation's 2020 conversion of the grade. Latest "
      "rating: the monthly rating worked out from the club's own games since July 2020; (p) "
      "marks one still partial (fewer than 10 rated games).</p>\n";
  html += seasons_nav(facts, "");
  html += "</main>\n";
  return html + page_foot(facts, true);
}

std::string season_page(const SiteFacts& facts, const std::string& season, const SiteList& list) {
  std::string html = page_head(facts.title + ": season " + season, "../");
  html += "<header>\n<p class=\"crumbs\"><a href=\"../index.html\">" + esc(facts.title) +
          "</a></p>\n<h1>Season " + season + "</h1>\n</header>\n<main>\n";
  // The latest rating is left off, as it does not belong to one season; the period is likewise not
  // shown on this page.
  html += list_table(facts, list, "Grading list of the season " + season + " alone", "../", false);
  html += seasons_nav(facts, "../");
  html += "</main>\n";
  return html + page_foot(facts, true);
}

std::string player_page(const SiteFacts& facts, const PlayerPage& page) {
  // page.grade must point to a grade: it is dereferenced without a test, and SiteFacts and
  // PlayerPage have to outlive this call only.
  const PlayerGrade& p = *page.grade;
  std::string name = stored_text(p.name);
  // The title needs the name converted but not escaped, since page_head escapes it, so name cannot
  // be used again here. For a name of blanks npos + 1 wraps to 0 and the substring is empty.
  std::string html = page_head(cp437_to_utf8(p.name.substr(0, p.name.find_last_not_of(' ') + 1)) +
                                   " (player " + std::to_string(p.player) + "): " + facts.title,
                               "../");
  html += "<header>\n<p class=\"crumbs\"><a href=\"../index.html\">" + esc(facts.title) +
          "</a></p>\n<h1>" + name + " <span class=\"number\">(player " + std::to_string(p.player) +
          ")</span></h1>\n<p class=\"period\">" + esc(facts.period) + "</p>\n</header>\n<main>\n";
  html += player_summary(facts, p);
  // The chart is only tested for presence; what goes on the page is chart_svg, put in as markup
  // without escaping. The caller has to fill both together.
  if (page.chart) {
    html += "<figure class=\"chart\">\n" + page.chart_svg +
            "<figcaption>Grade after each dated game" +
            (page.chart_left_out.empty() ? "" : " (" + esc(page.chart_left_out) + ")") +
            ".</figcaption>\n</figure>\n";
  } else {
    html += "<p class=\"note\">No dated game to chart.</p>\n";
  }
  html += games_table(page) + seasons_table(page) + opponents_table(page);
  html += "</main>\n";
  return html + page_foot(facts, true);
}

// Belongs in the top folder as style.css, where page_head links to it. The selectors repeat class
// names written by the functions above, and the arrows follow the aria-sort attribute set by the
// script, so renaming one side means renaming the other. The table-wrap rule lets a wide table
// scroll inside its own box on a narrow screen.
std::string style_sheet() {
  return R"(/* The club's pages: system fonts, dark text on white, readable from 320 px up. */
:root { color: #1b1f24; background: #ffffff; }
body { font-family: system-ui, "DejaVu Sans", Verdana, Arial, sans-serif; margin: 0 auto;
       max-width: 72rem; padding: 1rem; line-height: 1.4; }
h1 { font-size: 1.6rem; margin: 0.2rem 0; }
h2 { font-size: 1.2rem; }
a { color: #0b5cad; }
a:focus, button:focus { outline: 3px solid #b35900; outline-offset: 1px; }
.period, .crumbs, .note, footer { color: #4a525b; }
.number { font-weight: normal; color: #4a525b; }
.table-wrap { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; margin: 0.5rem 0 1rem; }
caption { text-align: left; font-weight: bold; padding: 0.3rem 0; }
th, td { padding: 0.3rem 0.5rem; border-bottom: 1px solid #d0d7de; text-align: left;
         white-space: nowrap; }
td.num, th.num { text-align: right; }
tbody th { font-weight: normal; }
thead th { background: #eef1f4; border-bottom: 2px solid #8c959f; }
thead th button { font: inherit; font-weight: bold; color: inherit; background: none; border: 0;
                  padding: 0; cursor: pointer; text-align: inherit; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
tr.provisional td, tr.provisional th { color: #4a525b; font-style: italic; }
abbr { text-decoration: none; }
.summary { display: grid; grid-template-columns: max-content auto; gap: 0.2rem 1rem; }
.summary dt { font-weight: bold; }
.summary dd { margin: 0; }
.chart { margin: 1rem 0; }
.chart svg { width: 100%; max-width: 800px; height: auto; display: block; }
.seasons { padding-left: 1.2rem; columns: 8rem; }
@media (max-width: 600px) {
  body { padding: 0.5rem; }
  th, td { padding: 0.25rem 0.3rem; font-size: 0.9rem; }
}
@media print {
  @page { size: A4; margin: 15mm; }
  body { max-width: none; padding: 0; font-size: 10pt; }
  nav { display: none; }
  a { color: inherit; text-decoration: none; }
  .table-wrap { overflow: visible; }
  thead { display: table-header-group; }
  tr { page-break-inside: avoid; }
}
)";
}

}  // namespace cb
