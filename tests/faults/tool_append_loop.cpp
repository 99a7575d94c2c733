// fault_tool_append_loop [count]: opens the chess tables of the current folder as clubbook
// does and adds club games to CHESS2 one after another as the browse's Add does (a blank
// record, its fields set, append_record, flush_table), printing "appended <record number>"
// once each record is in. Runs until killed, or for count records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clubbook/expr/convert.h"
#include "tests/faults/tool_support.h"

namespace {

void put_text(cb::FieldRef field, const std::string& text) {
  char* raw = cb::field_raw(field);
  int width = cb::field_width(field);
  std::memset(raw, ' ', static_cast<std::size_t>(width));
  std::memcpy(raw, text.data(),
              std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
}

void put_number(cb::FieldRef field, double value) {
  put_text(field, cb::double_to_text(value, cb::field_width(field), cb::field_decimals(field)));
}

// The n-th game added: players 1 to 30, game numbers and dates that run on.
void fill_game(const cb::ClubFields& f, long n) {
  put_number(f.player, static_cast<double>(1 + n % 30));
  put_text(f.name, "Loop Player " + std::to_string(n % 30));
  put_number(f.game_no, static_cast<double>(100 + n % 900));
  char date[16];
  std::snprintf(date, sizeof date, "1991%02d%02d", static_cast<int>(1 + n % 12),
                static_cast<int>(1 + n % 28));
  put_text(f.date, date);
  put_text(f.event, "Loop " + std::to_string(n));
  put_text(f.white, "W.White");
  put_text(f.black, "B.Black");
  put_number(f.grade, static_cast<double>(100 + n % 90));
  put_number(f.result, (n % 3) * 0.5);
  put_number(f.moves, static_cast<double>(20 + n % 60));
  put_text(f.notes, "appended");
}

}  // namespace

int main(int argc, char** argv) {
  long wanted = argc > 1 ? std::atol(argv[1]) : -1;
  cb::fault_tool::open_chess_tables();
  const cb::ChessTables& tables = cb::chess_tables();
  if (tables.chess2 < 0 || tables.ch2 < 0 || tables.ch3 < 0) return 1;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (long n = 1; wanted < 0 || n <= wanted; ++n) {
    cb::table_select(tables.chess2);
    cb::go_record(0);
    fill_game(tables.club, n);
    if (cb::append_record() != 0) return 1;
    cb::flush_table(cb::table_select(-1));
    std::printf("appended %ld\n", cb::record_number());
  }
  return cb::close_all() == 0 && cb::fault_tool::reported_errors() == 0 ? 0 : 1;
}
