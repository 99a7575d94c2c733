/*
 * Writes one grading list in any of three forms, chosen by write_grades, to a stream the caller
 * supplies. The three writers walk the players in the order given and do no sorting or grading of
 * their own. They share the name and empty-value helpers of the listing text, so a missing grade
 * or rating is null in JSON and blank in the other two. A minimum of games in the query adds the
 * provisional mark to the output.
 */
#include "clubbook/cli/grades_output.h"

#include <cstdio>

#include "clubbook/cli/listing_text.h"

namespace cb {

namespace {

// Only a list asked for with a minimum of games has the provisional mark.
bool marks_provisional(const GradesListing& listing) {
  return listing.query.min_games > 0;
}

// The tallies are kept as doubles; the cast drops any fraction, so JSON gets integers and the %ld
// columns get the type they need.
long count(double tally) {
  return static_cast<long>(tally);
}

void write_json(std::ostream& out, const GradesListing& listing) {
  // Made as an array from the start, so a list without players is written as [] and not as null.
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (const PlayerGrade& p : listing.players) {
    const GradeTallies& t = p.tallies;
    players.push_back({{"rank", p.rank},
                       {"player", p.player},
                       {"name", display_name(p.name)},
                       {"games", count(t.games)},
                       {"won", count(t.won)},
                       {"lost", count(t.lost)},
                       {"drawn", count(t.drawn)},
                       {"errors", count(t.errors)},
                       {"grade", number_or_null(p.grade)},
                       {"rating", number_or_null(p.rating)}});
    // ordered_json keeps insertion order, so this key comes last in the player's object.
    if (marks_provisional(listing)) players.back()["provisional"] = p.provisional;
  }
  nlohmann::ordered_json document = {{"movement", listing.query.movement},
                                     {"since", date_or_null(listing.query.since)},
                                     {"until", date_or_null(listing.query.until)}};
  if (marks_provisional(listing)) document["min_games"] = listing.query.min_games;
  document["players"] = players;
  out << document.dump(2) << '\n';
}

void write_csv(std::ostream& out, const GradesListing& listing) {
  out << "rank,player,name,games,won,lost,drawn,errors,grade,rating"
      << (marks_provisional(listing) ? ",provisional\n" : "\n");
  for (const PlayerGrade& p : listing.players) {
    const GradeTallies& t = p.tallies;
    out << p.rank << ',' << p.player << ',' << csv_text_cell(display_name(p.name)) << ','
        << count(t.games) << ',' << count(t.won) << ',' << count(t.lost) << ',' << count(t.drawn)
        << ',' << count(t.errors) << ',' << number_or_empty(p.grade) << ','
        << number_or_empty(p.rating);
    // The comma is written even when the mark is empty, so each row has the 11 cells its heading
    // has.
    if (marks_provisional(listing)) out << ',' << (p.provisional ? "1" : "");
    out << '\n';
  }
}

void write_text(std::ostream& out, const GradesListing& listing) {
  constexpr std::size_t kNameWidth = 15;
  char line[160];
  std::snprintf(line, sizeof line, "%4s %6s  %-15s %5s %4s %4s %5s %6s %5s %6s", "Rank", "Player",
                "Name", "Games", "Won", "Lost", "Drawn", "Errors", "Grade", "Rating");
  out << line << (marks_provisional(listing) ? "  P\n" : "\n");
  for (const PlayerGrade& p : listing.players) {
    const GradeTallies& t = p.tallies;
    std::snprintf(line, sizeof line, "%4d %6d  ", p.rank, p.player);
    // The name is padded separately because printf counts bytes in %-15s: a 6-letter name with one
    // accented letter takes 7 bytes in UTF-8 and would get 8 blanks instead of 9. The width must
    // stay equal to the 15 in the heading; a longer name is not cut and pushes its row to the
    // right.
    out << line << padded_name(p.name, kNameWidth);
    std::snprintf(line, sizeof line, " %5ld %4ld %4ld %5ld %6ld %5s %6s", count(t.games),
                  count(t.won), count(t.lost), count(t.drawn), count(t.errors),
                  number_or_empty(p.grade).c_str(), number_or_empty(p.rating).c_str());
    out << line << (p.provisional ? "  P\n" : "\n");
  }
  if (marks_provisional(listing)) {
    out << "P: provisional, fewer than " << listing.query.min_games << " games\n";
  }
}

}  // namespace

void write_grades(std::ostream& out, const GradesListing& listing, GradesFormat format) {
  switch (format) {
    case GradesFormat::kText:
      return write_text(out, listing);
    case GradesFormat::kCsv:
      return write_csv(out, listing);
    case GradesFormat::kJson:
      return write_json(out, listing);
  }
}

}  // namespace cb
