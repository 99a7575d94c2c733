#include "clubbook/cli/grades_output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "clubbook/platform/cp437.h"

namespace cb {

namespace {

// The stored name without its trailing blanks, in UTF-8.
std::string display_name(const std::string& stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return cp437_to_utf8(stored.substr(0, end == std::string::npos ? 0 : end + 1));
}

std::string number_or_empty(const std::optional<long>& value) {
  return value ? std::to_string(*value) : "";
}

// CCYYMMDD as YYYY-MM-DD.
nlohmann::ordered_json iso_date(const std::optional<std::string>& stored) {
  if (!stored) return nullptr;
  return stored->substr(0, 4) + "-" + stored->substr(4, 2) + "-" + stored->substr(6, 2);
}

nlohmann::ordered_json number_or_null(const std::optional<long>& value) {
  if (!value) return nullptr;
  return *value;
}

long count(double tally) {
  return static_cast<long>(tally);
}

void write_json(std::ostream& out, const GradesListing& listing) {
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
  }
  nlohmann::ordered_json document = {{"movement", listing.query.movement},
                                     {"since", iso_date(listing.query.since)},
                                     {"until", iso_date(listing.query.until)},
                                     {"players", players}};
  out << document.dump(2) << '\n';
}

void write_csv(std::ostream& out, const GradesListing& listing) {
  out << "rank,player,name,games,won,lost,drawn,errors,grade,rating\n";
  for (const PlayerGrade& p : listing.players) {
    const GradeTallies& t = p.tallies;
    out << p.rank << ',' << p.player << ',' << csv_text_cell(display_name(p.name)) << ','
        << count(t.games) << ',' << count(t.won) << ',' << count(t.lost) << ',' << count(t.drawn)
        << ',' << count(t.errors) << ',' << number_or_empty(p.grade) << ','
        << number_or_empty(p.rating) << '\n';
  }
}

// Pads to a width counted in characters: the names hold CP437 letters that take 2 UTF-8 bytes.
std::string padded_name(const std::string& stored, std::size_t width) {
  std::string name = display_name(stored);
  std::size_t characters = 0;
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
  if (characters < width) name.append(width - characters, ' ');
  return name;
}

void write_text(std::ostream& out, const GradesListing& listing) {
  constexpr std::size_t kNameWidth = 15;
  char line[160];
  std::snprintf(line, sizeof line, "%4s %6s  %-15s %5s %4s %4s %5s %6s %5s %6s\n", "Rank", "Player",
                "Name", "Games", "Won", "Lost", "Drawn", "Errors", "Grade", "Rating");
  out << line;
  for (const PlayerGrade& p : listing.players) {
    const GradeTallies& t = p.tallies;
    std::snprintf(line, sizeof line, "%4d %6d  ", p.rank, p.player);
    out << line << padded_name(p.name, kNameWidth);
    std::snprintf(line, sizeof line, " %5ld %4ld %4ld %5ld %6ld %5s %6s\n", count(t.games),
                  count(t.won), count(t.lost), count(t.drawn), count(t.errors),
                  number_or_empty(p.grade).c_str(), number_or_empty(p.rating).c_str());
    out << line;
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
