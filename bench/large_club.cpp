/*
 * Makes the club files a benchmark runs on, by copying a given club or generating one. Generating
 * takes two passes: the tables are opened without their indexes and filled by putting text
 * straight into the record's fields, then closed, opened again and reindexed. Both passes, and the
 * later change of report device, share the table and field handles of chess_tables(), so the
 * device is set while the tables are still open.
 */
#include "bench/large_club.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <random>
#include <string>

#include "clubbook/club/chess_files.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/club_session.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"

namespace cb::bench {

namespace {

// Overwrites the field's raw bytes, blanks first: "42" in a numeric field 3 wide starts at 1, and
// text too long keeps its first width characters. The caller must then append or write the record.
void put(cb::FieldRef field, const std::string& text) {
  int width = cb::field_width(field);
  char* at = cb::field_raw(field);
  std::fill(at, at + width, ' ');
  int length = std::min(static_cast<int>(text.size()), width);
  int start = cb::field_type(field) == 'N' ? width - length : 0;
  std::copy_n(text.begin(), length, at + start);
}

void fill_game(const cb::GameFields& f, std::mt19937& random) {
  // Of six equally likely results two are wins, two losses and one a draw; 2.0 is none of these,
  // so about one game in six has a result in error.
  static const char* const results[] = {"1.0", "0.5", "0.0", "1.0", "0.0", "2.0"};
  put(f.game_no, std::to_string(random() % 999 + 1));
  put(f.date, "19910523");
  put(f.event, "County match");
  put(f.white, "A White");
  put(f.black, "B Black");
  put(f.grade, std::to_string(60 + random() % 160));
  put(f.result, results[random() % 6]);
  put(f.moves, std::to_string(20 + random() % 60));
  put(f.notes, "notes");
}

bool append_games(long records) {
  const cb::ChessTables& t = cb::chess_tables();
  // The fixed seed gives the same games for the same record count. One generator serves both
  // tables, so adding or moving a draw changes all that follow.
  std::mt19937 random(1991);
  cb::table_select(t.chess2);
  for (long n = 0; n < records; ++n) {
    cb::go_record(0);
    int player = static_cast<int>(random() % 999 + 1);
    put(t.club.player, std::to_string(player));
    put(t.club.name, "Player " + std::to_string(player));
    fill_game(t.club, random);
    if (cb::append_record() != 0) return false;
  }
  cb::table_select(t.chess3);
  for (long n = 0; n < records; ++n) {
    cb::go_record(0);
    fill_game(t.personal, random);
    if (cb::append_record() != 0) return false;
  }
  cb::table_select(t.chess1);
  cb::go_record(0);
  put(t.options.option, "1");
  put(t.options.yourn, "Bench Mark");
  put(t.options.from_no, "1");
  put(t.options.to_no, "999");
  put(t.options.movement, "50");
  put(t.options.page, "54");
  put(t.options.pause, "0");
  put(t.options.reptype, "1");
  return cb::append_record() == 0;
}

// The tables with their index files, which the appends have left behind their tables: each is
// met as damaged (140), as it should be, and the reindex that follows mends it. Any other
// problem is told on standard error.
void open_for_reindex() {
  club_session_start();
  // The previous reporter comes back here and is restored after the opening, so 140 is passed over
  // in silence for that call alone.
  cb::ErrorReporter shown =
      cb::set_error_reporter([](int number, const std::vector<std::string>& texts) {
        if (number != 140) {
          std::fprintf(stderr, "error %d %s\n", number, texts.empty() ? "" : texts[0].c_str());
        }
        return 13;
      });
  cb::chess_tables_open();
  cb::set_error_reporter(std::move(shown));
}

// Appending with the indexes closed and rebuilding them afterwards is the quick way in.
}  // namespace

bool build_large_club(long records) {
  if (cb::create_chess_files(".", {1991, 5, 23}) != 0) return false;
  club_session_start();
  cb::ChessTables& t = cb::chess_tables();
  // Field names are looked up in the table just opened. CHESS2 and CHESS3 share the game field
  // names, so each take_game_fields call must follow its own table_open.
  t.chess1 = cb::table_open("CHESS1");
  t.options = {cb::field_ref("OPTION"), cb::field_ref("FROM_NO"), cb::field_ref("TO_NO"),
               cb::field_ref("PAGE"),   cb::field_ref("PAUSE"),   cb::field_ref("REPTYPE"),
               cb::field_ref("YOURN"),  cb::field_ref("MOVEMENT")};
  t.chess2 = cb::table_open("CHESS2");
  t.club.player = cb::field_ref("PLAYER");
  t.club.name = cb::field_ref("NAME");
  auto take_game_fields = [](cb::GameFields& f) {
    f = {cb::field_ref("GAME_NO"), cb::field_ref("DATE"),  cb::field_ref("EVENT"),
         cb::field_ref("WHITE"),   cb::field_ref("BLACK"), cb::field_ref("GRADE"),
         cb::field_ref("RESULT"),  cb::field_ref("MOVES"), cb::field_ref("NOTES")};
  };
  take_game_fields(t.club);
  t.chess3 = cb::table_open("CHESS3");
  take_game_fields(t.personal);
  bool appended = append_games(records);
  cb::close_all();
  if (!appended) return false;
  open_for_reindex();
  for (int table : {t.chess1, t.chess2, t.chess3}) {
    cb::table_select(table);
    if (cb::reindex(-1) < 0) return false;
  }
  return true;
}

// Sets the report device in the options record.
void set_report_device(const char* device) {
  const cb::ChessTables& t = cb::chess_tables();
  cb::table_select(t.chess1);
  cb::index_select(t.ch1);
  // Key 1 is the OPTION that append_games gives the options record. put changes the record's
  // field, and write_record then stores it.
  cb::seek_number(1);
  put(t.options.reptype, device);
  cb::write_record(cb::record_number());
}

bool prepare_club(const std::string& source, const std::string& dir, const char* device) {
  namespace fs = std::filesystem;
  // One non-digit makes source a folder: 5000 is a count, ./5000 a folder.
  if (!source.empty() && !std::all_of(source.begin(), source.end(), ::isdigit)) {
    for (const char* name : kClubFiles) {
      std::string from = cb::resolve_file_name((fs::path(source) / name).string(), "").path;
      if (!fs::exists(from)) {
        std::fprintf(stderr, "%s is missing\n", (fs::path(source) / name).c_str());
        return false;
      }
      // copy_file throws if the target exists, so dir must not hold these files yet. The copy
      // takes its name from kClubFiles, whatever the source's letter case.
      fs::copy_file(from, fs::path(dir) / name);
    }
    std::printf("the club of %s, copied into %s\n", source.c_str(), dir.c_str());
    return true;
  }
  long records = source.empty() ? 299700 : std::atol(source.c_str());
  std::printf("building a club of %ld games per table in %s ...\n", records, dir.c_str());
  std::fflush(stdout);
  bool built = build_large_club(records);
  if (built && device != nullptr) set_report_device(device);
  // close_all stands first so that it runs even when the build failed.
  return cb::close_all() == 0 && built;
}

}  // namespace cb::bench
