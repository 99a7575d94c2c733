/*
 * Decides whether each record of an import is sound, and fills in a blank game number or name on
 * the way. One walk of the selected table gathers its names, highest game numbers and game
 * digests; each record is then held against those facts and against what earlier rows of the file
 * have left behind. Fields are cut from the record image at offsets worked out once. Repeats
 * within the file come out by sorting digests at the end, so finish must follow the last check.
 */
#include "clubbook/club/import_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clubbook/expr/convert.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/platform/platform.h"

namespace cb {

namespace {

// The fields that tell one game from another; the game number is not among them (a second
// import numbers the same games anew).
constexpr const char* kClubGameKey[] = {"PLAYER", "DATE",  "EVENT", "WHITE",
                                        "BLACK",  "GRADE", "RESULT"};
constexpr const char* kPersonalGameKey[] = {"DATE", "EVENT", "WHITE", "BLACK", "RESULT"};
constexpr int kFirstYear = 1900;

bool is_number(char type) {
  return type == 'N' || type == 'F';
}

// The blank test for number fields: a stored "." or "-" holds no digit either and counts as blank.
bool no_digit(std::string_view stored) {
  return std::none_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool blank(std::string_view stored) {
  return stored.find_first_not_of(' ') == std::string_view::npos;
}

double number_of(std::string_view stored) {
  return text_to_double(stored.data(), static_cast<int>(stored.size()));
}

std::string trimmed(std::string_view stored) {
  std::size_t end = stored.find_last_not_of(' ');
  return std::string(stored.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string without_blanks(std::string_view stored) {
  std::string kept;
  for (char c : stored) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// A game's key: the key fields' values one after another (numbers without their blanks, so
// that another program's " 150" and "150 " are one grade), each ended by a unit separator.
class GameKey {
 public:
  // Numbers lose their blanks and so vary in length; without the separator a grade of 15 before a
  // result of 0 would give the same text as 1 before 50.
  void add(std::string_view stored, bool number) {
    text_ += number ? without_blanks(stored) : std::string(stored);
    text_ += '\x1f';
  }
  const std::string& text() const { return text_; }
  std::uint64_t digest() const { return digest_of(text_); }
  // FNV-1a, then a final mix. Two games of a file are told apart by their digests alone (a
  // collision among a few million games is beyond belief); a game of the table found by its
  // digest is compared field by field all the same.
  static std::uint64_t digest_of(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

 private:
  std::string text_;
};

// Table keys and file keys both take their fields from here, in this order, which is what lets
// their texts and digests be compared.
std::vector<const char*> key_names(bool club) {
  if (club) return {std::begin(kClubGameKey), std::end(kClubGameKey)};
  return {std::begin(kPersonalGameKey), std::end(kPersonalGameKey)};
}

bool has_field(const std::vector<FieldDescriptor>& fields, const char* name) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const FieldDescriptor& f) { return std::strcmp(f.name, name) == 0; });
}

// The key fields of the selected table, looked up once.
struct KeyFields {
  std::vector<FieldRef> refs;
  std::vector<bool> numbers;
};

KeyFields key_fields(const std::vector<const char*>& names) {
  KeyFields key;
  for (const char* name : names) {
    FieldRef ref = field_ref(name);
    key.refs.push_back(ref);
    key.numbers.push_back(is_number(field_type(ref)));
  }
  return key;
}

// The key of the selected table's current record.
GameKey record_key(const KeyFields& fields) {
  GameKey key;
  for (std::size_t i = 0; i < fields.refs.size(); ++i) {
    key.add(field_stored_chars(fields.refs[i]), fields.numbers[i]);
  }
  return key;
}

// Turns "20240315" into "2024-03-15"; the field must have its eight characters, as substr throws
// when it starts past the end.
std::string iso(std::string_view stored) {
  return std::string(stored.substr(0, 4)) + "-" + std::string(stored.substr(4, 2)) + "-" +
         std::string(stored.substr(6, 2));
}

}  // namespace

// Leaves the selected table on another record. Deleted records still count for the highest game
// number, so their numbers are not given out again, but they stay out of the games a duplicate is
// looked for in.
TableFacts table_facts(const std::vector<FieldDescriptor>& fields) {
  TableFacts facts;
  facts.table = table_name();
  facts.club = has_field(fields, "PLAYER");
  KeyFields key = key_fields(key_names(facts.club));
  FieldRef player = facts.club ? field_ref("PLAYER") : FieldRef();
  FieldRef name = facts.club ? field_ref("NAME") : FieldRef();
  FieldRef game_no = field_ref("GAME_NO");
  std::map<long, bool> named_by_deleted;
  long count = record_count();
  facts.games.reserve(static_cast<std::size_t>(count));
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) != 0) continue;  // the store has reported it
    bool deleted = is_deleted() != 0;
    long number = facts.club ? field_integer(player) : 0;
    long& last = facts.last_game_no[number];
    last = std::max(last, static_cast<long>(field_integer(game_no)));
    // The first record that is not deleted settles a player's name; a deleted one serves until
    // then. If record 1 is deleted and says SMITH and record 5 is live and says SMYTH, the name
    // becomes SMYTH.
    if (facts.club && (!facts.names.count(number) || (named_by_deleted[number] && !deleted))) {
      facts.names[number] = std::string(field_stored_chars(name));
      named_by_deleted[number] = deleted;
    }
    if (!deleted) facts.games.emplace_back(record_key(key).digest(), n);
  }
  // The binary search in duplicate_in_table needs this order.
  std::sort(facts.games.begin(), facts.games.end());
  return facts;
}

// The fields, facts, settings and problem sink are held by reference and must outlive this object.
// The last game numbers are copied, because numbering advances them: a second reading that starts
// from the same facts then gives out the same numbers, and its chunk digests can match.
ImportChecks::ImportChecks(const std::vector<FieldDescriptor>& fields, const TableFacts& facts,
                           const ImportSettings& settings, const ProblemSink& problems,
                           bool checked_before)
    : fields_(fields),
      facts_(facts),
      settings_(settings),
      problems_(problems),
      checked_before_(checked_before),
      this_year_(settings.this_year != 0 ? settings.this_year
                                         : platform_local_time().tm_year + 1900),
      player_(place("PLAYER")),
      name_(place("NAME")),
      game_no_(place("GAME_NO")),
      date_(place("DATE")),
      grade_(place("GRADE")),
      result_(place("RESULT")),
      last_game_no_(facts.last_game_no) {
  for (const char* name : key_names(facts.club)) key_.push_back(place(name));
}

// Offsets start at 1 because the image's first character is the deletion mark: fields of widths 3
// and 8 lie at 1 and 4. A field the table lacks comes back with found false.
ImportChecks::Place ImportChecks::place(const char* name) const {
  std::size_t offset = 1;
  for (const FieldDescriptor& f : fields_) {
    if (std::strcmp(f.name, name) == 0) return {offset, f.width, is_number(f.type), true};
    offset += static_cast<std::size_t>(f.width);
  }
  return {};
}

namespace {

std::string_view value(const std::string& image, std::size_t offset, int width) {
  return std::string_view(image).substr(offset, static_cast<std::size_t>(width));
}

}  // namespace

// Goes on after a problem, so that one reading reports everything wrong with the row's player,
// result, grade and date.
bool ImportChecks::score_problems(const ReadRecord& record) {
  bool sound = true;
  auto problem = [&](const char* field, const std::string& what) {
    problems_({record.line, field, what});
    sound = false;
  };
  const std::string& r = record.image;
  if (player_.found) {
    std::string_view player = value(r, player_.offset, player_.width);
    if (no_digit(player)) {
      problem("PLAYER", "blank: the game would count for no player");
    } else if (number_of(player) < 1) {
      problem("PLAYER", without_blanks(player) + " is not a player number (1 to 999)");
    }
  }
  if (result_.found) {
    std::string_view result = value(r, result_.offset, result_.width);
    double score = number_of(result);
    if (no_digit(result)) {
      problem("RESULT", "blank: the reports would count the game as a loss");
    } else if (score != 1 && score != 0.5 && score != 0) {
      std::string shown = without_blanks(result);
      // Shows "2.0" as "2" and leaves "1.5" alone; the size test keeps a bare ".0" from being cut
      // to nothing.
      if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0)
        shown.resize(shown.size() - 2);
      problem("RESULT", shown + " is not 1, 0.5 or 0");
    }
  }
  if (grade_.found && no_digit(value(r, grade_.offset, grade_.width))) {
    problem("GRADE", record.blank_grade_why.empty()
                         ? "blank: the reports would score the game against a grade of 0"
                         : record.blank_grade_why);
  }
  if (date_.found) {
    std::string_view date = value(r, date_.offset, date_.width);
    if (blank(date)) {
      problem("DATE", "blank: the chart and the dated grading lists would leave the game out");
    } else {
      int year = static_cast<int>(number_of(date.substr(0, 4)));
      if (year < kFirstYear) problem("DATE", iso(date) + " is before 1900");
      // With this year at 2024, a date in 2025 passes and one in 2026 is refused.
      if (year > this_year_ + 1) {
        problem("DATE", iso(date) + " is after the end of " + std::to_string(this_year_ + 1));
      }
    }
  }
  return sound;
}

// The table's name for a player comes before one met earlier in the file. Names are compared as
// stored, so a difference in case or inner spacing is enough to refuse the row.
bool ImportChecks::name_problems(ReadRecord& record, long player) {
  std::string_view name = value(record.image, name_.offset, name_.width);
  std::string known, where;
  if (auto in_table = facts_.names.find(player); in_table != facts_.names.end()) {
    known = in_table->second;
    where = "in " + facts_.table;
  } else if (auto in_file = file_names_.find(player); in_file != file_names_.end()) {
    known = in_file->second.first;
    where = "on line " + std::to_string(in_file->second.second) + " of this file";
  } else {
    // The first name the file gives an unknown player becomes the one later rows must match, kept
    // with its line for the message. A blank one passes and is not remembered, so a later row can
    // still set the name.
    if (!blank(name)) file_names_[player] = {std::string(name), record.line};
    return true;
  }
  if (blank(name)) {
    // Puts in as many characters as it takes out, so the fields after the name keep their offsets.
    record.image.replace(name_.offset, known.size(), known);
    return true;
  }
  if (name == known) return true;
  problems_({record.line, "NAME",
             "player " + std::to_string(player) + " is \"" + cp437_to_utf8(trimmed(known)) + "\" " +
                 where});
  return false;
}

// Personal games come here with player 0, the entry table_facts keeps their highest number under.
bool ImportChecks::numbered(ReadRecord& record, long player) {
  if (!game_no_.found) return true;
  long& last = last_game_no_[player];
  std::string_view number = value(record.image, game_no_.offset, game_no_.width);
  // A number the file brings is kept and raises the mark: after 12 in the table and 20 in the
  // file, the next blank gets 21.
  if (!no_digit(number)) {
    last = std::max(last, static_cast<long>(number_of(number)));
    return true;
  }
  if (settings_.input_errors_allowed) return true;
  // The first number too wide for the field: a width of 3 gives 1000, so 999 can still be given
  // out and the blank after it is refused.
  long largest = 1;
  for (int i = 0; i < game_no_.width; ++i) largest *= 10;
  if (last + 1 >= largest) {
    problems_({record.line, "GAME_NO",
               "blank, and no number is left after " + std::to_string(largest - 1)});
    return false;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%*ld", game_no_.width, ++last);
  record.image.replace(game_no_.offset, static_cast<std::size_t>(game_no_.width), text);
  return true;
}

std::string ImportChecks::game_key(const ReadRecord& record) const {
  GameKey key;
  for (const Place& p : key_) key.add(value(record.image, p.offset, p.width), p.number);
  return key.text();
}

bool ImportChecks::duplicate_in_table(const ReadRecord& record, const std::string& key,
                                      std::uint64_t digest) {
  // Record numbers start at 1, so a pair with record 0 sorts ahead of every game with this digest
  // and the search lands on the first of them.
  auto first = std::lower_bound(facts_.games.begin(), facts_.games.end(),
                                std::pair<std::uint64_t, long>(digest, 0));
  for (auto at = first; at != facts_.games.end() && at->first == digest; ++at) {
    KeyFields fields = key_fields(key_names(facts_.club));  // only for a game of that digest
    // An equal digest is not enough: the record must be reachable and its whole key text the same.
    // The test moves the table's current record.
    if (go_record(at->second) != 0 || record_key(fields).text() != key) continue;
    problems_({record.line, "",
               "the same game is already in " + facts_.table + " as record " +
                   std::to_string(at->second)});
    return true;
  }
  return false;
}

bool ImportChecks::check(ReadRecord& record) {
  bool deleted = record.image[0] == '*';
  long player =
      player_.found
          ? static_cast<long>(number_of(value(record.image, player_.offset, player_.width)))
          : 0;
  bool sound = true;
  // Deleted rows skip the score and name checks, yet are numbered below like the others.
  if (!settings_.input_errors_allowed && !deleted) {
    sound = score_problems(record);
    // The call stands before "&& sound" so that it runs, and reports, even when the row has
    // already failed; the numbering below does the same.
    if (name_.found && player > 0) sound = name_problems(record, player) && sound;
  }
  sound = numbered(record, player) && sound;
  // On a second reading this return keeps file_games_ empty, so finish has nothing to report
  // again.
  if (!sound || deleted || settings_.duplicates_allowed || checked_before_) return sound;
  std::string key = game_key(record);
  std::uint64_t digest = GameKey::digest_of(key);
  // A game found in the table is not kept for finish, so the row is not reported a second time as
  // a repeat within the file.
  if (duplicate_in_table(record, key, digest)) return false;
  file_games_.emplace_back(digest, record.line);
  return true;
}

void ImportChecks::finish() {
  std::sort(file_games_.begin(), file_games_.end());  // by digest, then by line
  std::vector<std::pair<long, long>> repeats;         // line, the first line of the same game
  for (std::size_t first = 0, at = 1; first < file_games_.size(); first = at++) {
    for (; at < file_games_.size() && file_games_[at].first == file_games_[first].first; ++at)
      repeats.emplace_back(file_games_[at].second, file_games_[first].second);
  }
  std::sort(repeats.begin(), repeats.end());
  for (auto [line, first] : repeats) {
    problems_(
        {line, "",
         "the same game is already above, as line " + std::to_string(first) + " of this file"});
  }
  file_games_.clear();
}

}  // namespace cb
