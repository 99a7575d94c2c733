// Builds the distribution's two data sets: the example club (CHESS1.DBF with the options
// record, CHESS2.DBF with a small fictional club, CHESS3.DBF with the user's own games, and
// CH1.NDX to CH4.NDX) and the spare set of empty tables and index files.
//
//   make_example_data DATA_DIR SPARE_DIR
//
// The output is the same, byte for byte, on every run and every day: the games come from a
// fixed pseudo-random sequence and the tables' date of last update is set to a fixed day.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/club_session.h"
#include "clubbook/store/store.h"

namespace {

using namespace cb;

constexpr FileDate kReleaseDate = {1991, 5, 23};

// A small linear congruential generator: its sequence is fixed by this file alone.
class Sequence {
 public:
  int below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }

 private:
  unsigned long long state_ = 19910523;
};

struct Player {
  int number;
  const char* name;        // at most 15 characters
  const char* short_name;  // at most 12 characters, for WHITE and BLACK
  int strength;            // the grade the player plays at
  int games;
};

// Twelve members; their game counts add up to 150.
const Player kPlayers[] = {
    {1, "Ann Whitlow", "A.Whitlow", 182, 16},   {2, "Brian Castell", "B.Castell", 165, 15},
    {3, "Carol Dunmore", "C.Dunmore", 148, 14}, {4, "David Farrant", "D.Farrant", 201, 12},
    {5, "Elsie Garner", "E.Garner", 126, 13},   {6, "Frank Hollis", "F.Hollis", 112, 11},
    {7, "Grace Ingham", "G.Ingham", 139, 14},   {8, "Henry Jessop", "H.Jessop", 97, 10},
    {9, "Irene Kemble", "I.Kemble", 158, 12},   {10, "James Lorimer", "J.Lorimer", 84, 9},
    {11, "Karen Mabey", "K.Mabey", 173, 13},    {12, "Leonard Nash", "L.Nash", 131, 11},
};

const char* const kClubs[] = {"Riverside", "Hillcrest", "Marlow Town", "Abbey Road",
                              "Kingsmead", "Fenwick",   "Old Quarry",  "Stoneleigh"};
const char* const kOpponents[] = {"P.Ashby",   "R.Bellamy", "S.Carver", "T.Dawlish", "V.Elcock",
                                  "W.Fairley", "M.Gorton",  "N.Hebden", "O.Ilsley",  "J.Jarrow",
                                  "K.Kenyon",  "L.Lumley",  "D.Morcom", "E.Norland", "G.Oakes"};
// Notes that fit a win, a draw and a loss; most games have none.
const char* const kWinNotes[] = {"", "", "", "mate", "time win", "resigned", "ending"};
const char* const kDrawNotes[] = {"", "", "perpetual", "agreed", "ending"};
const char* const kLossNotes[] = {"", "", "", "blunder", "resigned", "time loss", "mated"};

// Sets the field of the record buffer: numbers right-aligned, texts left-aligned.
void set_field(const char* name, const std::string& value) {
  FieldRef field = field_ref(name);
  int width = field_width(field);
  std::string cell(width, ' ');
  std::size_t count = std::min<std::size_t>(value.size(), width);
  if (field_type(field) == 'N') {
    cell.replace(width - count, count, value.substr(value.size() - count));
  } else {
    cell.replace(0, count, value.substr(0, count));
  }
  std::memcpy(field_raw(field), cell.data(), width);
}

struct Game {
  std::string date;  // CCYYMMDD
  std::string event;
  std::string white;
  std::string black;
  int grade;
  const char* result;
  int moves;
  const char* notes;
};

// A game of a player of the given strength: the opponent's grade lies within 60 to 220 and
// the result leans on the difference.
Game make_game(Sequence& seq, const char* own_name, int strength, int day_of_season) {
  Game g;
  int month_index = day_of_season / 28;  // September to May
  int month = (8 + month_index) % 12 + 1;
  int year = month >= 9 ? 1990 : 1991;
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day_of_season % 28 + 1);
  g.date = date;
  g.event = kClubs[seq.below(std::size(kClubs))];
  const char* opponent = kOpponents[seq.below(std::size(kOpponents))];
  bool plays_white = seq.below(2) == 0;
  g.white = plays_white ? own_name : opponent;
  g.black = plays_white ? opponent : own_name;
  g.grade = std::clamp(strength - 40 + seq.below(81), 60, 220);
  int edge = strength - g.grade;  // positive: the player is the stronger
  int roll = seq.below(100) + edge / 2;
  g.result = roll >= 62 ? "1.0" : roll >= 40 ? "0.5" : "0.0";
  g.moves = 18 + seq.below(50);
  if (g.result[0] == '1') {
    g.notes = kWinNotes[seq.below(std::size(kWinNotes))];
  } else if (g.result[2] == '5') {
    g.notes = kDrawNotes[seq.below(std::size(kDrawNotes))];
  } else {
    g.notes = kLossNotes[seq.below(std::size(kLossNotes))];
  }
  return g;
}

void append_game(const Game& g) {
  set_field("DATE", g.date);
  set_field("EVENT", g.event);
  set_field("WHITE", g.white);
  set_field("BLACK", g.black);
  set_field("GRADE", std::to_string(g.grade));
  set_field("RESULT", g.result);
  set_field("MOVES", std::to_string(g.moves));
  set_field("NOTES", g.notes);
  append_record();
}

void fill_options() {
  table_open("CHESS1");
  index_open("CH1");
  go_record(0);
  set_field("OPTION", "1");
  set_field("YOURN", "Alex Merriman");
  set_field("FROM_NO", "1");
  set_field("TO_NO", "999");
  set_field("MOVEMENT", "50");
  set_field("PAGE", "54");
  set_field("PAUSE", "0");
  set_field("REPTYPE", "0");
  append_record();
}

// The club's games, entered match night by match night: the games of the players mixed, each
// player's own games numbered from 1. One result was mistyped as 2.
void fill_club_games(Sequence& seq) {
  table_open("CHESS2");
  index_open("CH2");
  index_open("CH3");
  int played[std::size(kPlayers)] = {};
  int entered = 0;
  for (int night = 0; entered < 150; ++night) {
    for (std::size_t p = 0; p < std::size(kPlayers); ++p) {
      const Player& player = kPlayers[p];
      if (played[p] >= player.games || seq.below(3) == 0) continue;
      go_record(0);
      set_field("PLAYER", std::to_string(player.number));
      set_field("NAME", player.name);
      set_field("GAME_NO", std::to_string(++played[p]));
      Game g = make_game(seq, player.short_name, player.strength, std::min(night * 3, 250));
      if (player.number == 7 && played[p] == 5) g.result = "2.0";  // the input error
      append_game(g);
      ++entered;
    }
  }
}

void fill_personal_games(Sequence& seq) {
  table_open("CHESS3");
  index_open("CH4");
  for (int n = 1; n <= 40; ++n) {
    go_record(0);
    set_field("GAME_NO", std::to_string(n));
    append_game(make_game(seq, "A.Merriman", 150, n * 6));
  }
}

// The date of last update in a table's header (bytes 1 to 3: year - 1900, month, day).
bool set_header_date(const std::string& path, FileDate date) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return false;
  unsigned char bytes[3] = {static_cast<unsigned char>(date.year - 1900),
                            static_cast<unsigned char>(date.month),
                            static_cast<unsigned char>(date.day)};
  bool ok = std::fseek(f, 1, SEEK_SET) == 0 && std::fwrite(bytes, 1, 3, f) == 3;
  return std::fclose(f) == 0 && ok;
}

bool make_example(const std::string& dir) {
  if (create_chess_files(dir, kReleaseDate) < 0) return false;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  club_store_start();
  Sequence seq;
  fill_options();
  fill_club_games(seq);
  fill_personal_games(seq);
  bool closed = close_all() == 0;
  store_reset();
  std::filesystem::current_path(previous);
  for (const char* table : {"CHESS1.DBF", "CHESS2.DBF", "CHESS3.DBF"}) {
    if (!set_header_date(dir + "/" + table, kReleaseDate)) return false;
  }
  return closed;
}

bool fresh_directory(const std::string& dir) {
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return std::filesystem::create_directories(dir, error) && !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR SPARE_DIR\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  const std::string spare = argv[2];
  if (!fresh_directory(data) || !fresh_directory(spare)) {
    std::fprintf(stderr, "make_example_data: cannot make %s and %s\n", data.c_str(), spare.c_str());
    return 1;
  }
  if (!make_example(data)) {
    std::fprintf(stderr, "make_example_data: the example data could not be written\n");
    return 1;
  }
  if (create_chess_files(spare, kReleaseDate) < 0) {
    std::fprintf(stderr, "make_example_data: the spare set could not be written\n");
    return 1;
  }
  return 0;
}
