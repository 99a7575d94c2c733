/*
 * Writes a ratings listing to a stream as an aligned table, CSV or JSON, and sums up the games
 * left out in one line. write_ratings picks the writer; with latest set the rows come from
 * latest_ratings, otherwise from month_rows, which flattens players and their months. A missing
 * value is blank in text and CSV and null in JSON. Headings and cells are written apart, so a new
 * column needs both changed in step.
 */
#include "clubbook/cli/ratings_output.h"

#include <cstdio>
#include <vector>

#include "clubbook/cli/listing_text.h"
#include "clubbook/formats/csv_text.h"

namespace cb {

namespace {

// Both text headings pad the name with a literal %-15s, so a change here needs the same change
// there.
constexpr std::size_t kNameWidth = 15;

// A month row with what it belongs to.
struct MonthRow {
  // Borrowed from the ClubRatings given to month_rows: rows hold good only while that object lives
  // and its vectors are unchanged.
  const PlayerRatings* player;
  const RatedMonth* month;
};

std::vector<MonthRow> month_rows(const ClubRatings& ratings) {
  std::vector<MonthRow> rows;
  for (const PlayerRatings& p : ratings.players) {
    // The loop variables are references, so these are the addresses of the stored elements, not of
    // copies. A player without months adds no row.
    for (const RatedMonth& m : p.months) rows.push_back({&p, &m});
  }
  return rows;
}

const char* method_name(RatingMethod method) {
  return method == RatingMethod::kK ? "K" : "P";
}

// Halves of a game point with one decimal: 3 -> "1.5", 6 -> "3.0".
std::string score_text(int halves) {
  return std::to_string(halves / 2) + (halves % 2 != 0 ? ".5" : ".0");
}

// Hundredths of a game point with two decimals: 163 -> "1.63".
std::string expected_text(const std::optional<Hundredths>& expected) {
  if (!expected) return "";
  char text[32];
  // Whole points and remainder print separately, so no floating rounding comes in, and %02 keeps
  // the zero of 105 as "1.05".
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(*expected / 100),
                static_cast<long long>(*expected % 100));
  return text;
}

const char* scale_name(OpponentScale scale) {
  return scale == OpponentScale::kGrade ? "grade" : "rating";
}

// The line without its trailing blanks, ended.
std::string ended(std::string line) {
  // On an empty or all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + '\n';
}

nlohmann::ordered_json month_json(const MonthRow& row) {
  const MonthRating& r = row.month->rating;
  nlohmann::ordered_json expected = nullptr;
  if (r.expected) expected = static_cast<double>(*r.expected) / 100;
  // Pairs that start with a string make the library build an object, and ordered_json keeps the
  // keys in this order. A score of 3 halves goes out as the number 1.5; partial is 1 or null, not
  // false.
  return {{"month", iso_date(row.month->month)},
          {"player", row.player->player},
          {"name", display_name(row.player->name)},
          {"method", method_name(r.method)},
          {"rating_start", number_or_null(r.rating_start)},
          {"games", r.games},
          {"score", r.score_halves / 2.0},
          {"expected", expected},
          {"change", number_or_null(r.change)},
          {"rating_end", r.rating_end},
          {"partial", r.partial ? nlohmann::ordered_json(1) : nullptr}};
}

nlohmann::ordered_json latest_json(const LatestRating& l) {
  nlohmann::ordered_json last_month = nullptr;
  if (l.last_month) last_month = iso_date(*l.last_month);
  return {{"rank", l.rank},
          {"player", l.player},
          {"name", display_name(l.name)},
          {"rating", l.rating},
          {"games", l.games},
          {"last_month", last_month},
          {"partial", l.partial ? nlohmann::ordered_json(1) : nullptr}};
}

void write_json(std::ostream& out, const RatingsListing& listing) {
  // Made an array from the start, so a listing without rows gives [] and not null.
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  if (listing.latest) {
    for (const LatestRating& l : latest_ratings(listing.ratings)) rows.push_back(latest_json(l));
  } else {
    for (const MonthRow& row : month_rows(listing.ratings)) rows.push_back(month_json(row));
  }
  nlohmann::ordered_json document = {{"start", iso_date(listing.query.start)},
                                     {"until", date_or_null(listing.query.until)},
                                     {"opponent_scale", scale_name(listing.query.scale)},
                                     {"rows", rows}};
  out << document.dump(2) << '\n';
}

void write_csv(std::ostream& out, const RatingsListing& listing) {
  if (listing.latest) {
    out << "rank,player,name,rating,games,last_month,partial\n";
    for (const LatestRating& l : latest_ratings(listing.ratings)) {
      // The name is free text and needs the CSV quoting; the other cells are numbers, dates or a
      // fixed mark.
      out << l.rank << ',' << l.player << ',' << csv_text_cell(display_name(l.name)) << ','
          << l.rating << ',' << l.games << ',' << (l.last_month ? iso_date(*l.last_month) : "")
          << ',' << (l.partial ? "1" : "") << '\n';
    }
    return;
  }
  out << "month,player,name,method,rating_start,games,score,expected,change,rating_end,partial\n";
  for (const MonthRow& row : month_rows(listing.ratings)) {
    const MonthRating& r = row.month->rating;
    out << iso_date(row.month->month) << ',' << row.player->player << ','
        << csv_text_cell(display_name(row.player->name)) << ',' << method_name(r.method) << ','
        << number_or_empty(r.rating_start) << ',' << r.games << ',' << score_text(r.score_halves)
        << ',' << expected_text(r.expected) << ',' << number_or_empty(r.change) << ','
        << r.rating_end << ',' << (r.partial ? "1" : "") << '\n';
  }
}

void write_latest_text(std::ostream& out, const ClubRatings& ratings) {
  char line[160];
  std::snprintf(line, sizeof line, "%4s %6s  %-15s %6s %5s %-10s %s", "Rank", "Player", "Name",
                "Rating", "Games", "Last month", "Partial");
  out << ended(line);
  for (const LatestRating& l : latest_ratings(ratings)) {
    std::snprintf(line, sizeof line, "%4d %6d  ", l.rank, l.player);
    // The name is joined outside snprintf because %-15s counts bytes, and a letter of two bytes in
    // UTF-8 would shift the columns after it. Copying into text also frees line for the second
    // half.
    std::string text = line + padded_name(l.name, kNameWidth);
    std::snprintf(line, sizeof line, " %6ld %5d %-10s %s", l.rating, l.games,
                  l.last_month ? iso_date(*l.last_month).c_str() : "", l.partial ? "yes" : "");
    out << ended(text + line);
  }
}

void write_months_text(std::ostream& out, const ClubRatings& ratings) {
  char line[200];
  std::snprintf(line, sizeof line, "%-7s %6s  %-15s %-6s %6s %5s %5s %8s %6s %6s %s", "Month",
                "Player", "Name", "Method", "Start", "Games", "Score", "Expected", "Change", "End",
                "Partial");
  out << ended(line);
  for (const MonthRow& row : month_rows(ratings)) {
    const MonthRating& r = row.month->rating;
    std::snprintf(line, sizeof line, "%-7s %6d  ", iso_date(row.month->month).c_str(),
                  row.player->player);
    std::string text = line + padded_name(row.player->name, kNameWidth);
    // The strings behind these c_str() calls are temporaries that live until the whole snprintf
    // call has ended.
    std::snprintf(line, sizeof line, " %-6s %6s %5d %5s %8s %6s %6ld %s", method_name(r.method),
                  number_or_empty(r.rating_start).c_str(), r.games,
                  score_text(r.score_halves).c_str(), expected_text(r.expected).c_str(),
                  number_or_empty(r.change).c_str(), r.rating_end, r.partial ? "yes" : "");
    out << ended(text + line);
  }
}

}  // namespace

void write_ratings(std::ostream& out, const RatingsListing& listing, RatingsFormat format) {
  switch (format) {
    case RatingsFormat::kText:
      return listing.latest ? write_latest_text(out, listing.ratings)
                            : write_months_text(out, listing.ratings);
    case RatingsFormat::kCsv:
      return write_csv(out, listing);
    case RatingsFormat::kJson:
      return write_json(out, listing);
  }
}

std::string left_out_line(const LeftOutGames& left_out) {
  long total = left_out.total();
  if (total == 0) return "";
  std::string line = std::to_string(total) + (total == 1 ? " game" : " games") + " left out:";
  const char* separator = " ";
  // Appends one reason, or nothing for a zero count. The separator turns from a blank into a comma
  // after the first reason shown, whichever that is: one game lacking a digit gives "1 game left
  // out: 1 with no digit in GRADE".
  auto add = [&](long count, const char* what) {
    if (count == 0) return;
    line += separator + std::to_string(count) + " " + what;
    separator = ", ";
  };
  add(left_out.undated, "undated");
  add(left_out.result, "with RESULT other than 1, 0.5, 0");
  add(left_out.grade, "with no digit in GRADE");
  return line;
}

}  // namespace cb
