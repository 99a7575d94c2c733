#include "clubbook/cli/command_data.h"

#include <cstdio>
#include <iostream>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/csv_import.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/pgn_reader.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

int flushed_output() {
  std::cout.flush();
  if (std::cout) return kExitDone;
  std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
  return kExitFailed;
}

// The highest GAME_NO of the selected personal games, deleted ones included.
long last_game_no() {
  const GameFields& f = chess_tables().personal;
  long last = 0;
  long count = record_count();
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) == 0) last = std::max(last, static_cast<long>(field_integer(f.game_no)));
  }
  return last;
}

struct ImportRecords {
  std::vector<std::string> records;
  bool usable = true;
};

ImportRecords checked_csv(const ImportRequest& request) {
  CheckedRows checked = check_csv_rows(request.text, selected_table_fields());
  for (const RowProblem& p : checked.problems) {
    std::fprintf(stderr, "%s:%ld: %s: %s\n", request.file.c_str(), p.line, p.field.c_str(),
                 p.what.c_str());
  }
  return {std::move(checked.records), checked.problems.empty()};
}

ImportRecords checked_pgn(const ImportRequest& request) {
  PgnFile file = pgn_read(request.text);
  if (!file.problem.empty()) {
    std::fprintf(stderr, "%s:%ld: %s\n", request.file.c_str(), file.problem_line,
                 file.problem.c_str());
    return {{}, false};
  }
  PersonalGames games =
      personal_games(file.games, *request.player, selected_table_fields(), last_game_no());
  if (!games.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", request.file.c_str(), games.problem.c_str());
    return {{}, false};
  }
  if (!games.left_out.empty()) {
    std::printf("%zu game%s left out:\n", games.left_out.size(),
                games.left_out.size() == 1 ? "" : "s");
    for (const LeftOutGame& g : games.left_out) {
      std::printf("  %s:%ld: %s: %s\n", request.file.c_str(), g.line, g.players.c_str(),
                  g.reason.c_str());
    }
  }
  return {std::move(games.records), true};
}

// Whether a problem so far names one of the selected table's indexes.
bool an_index_failed(const ProblemCollector& problems) {
  for (int index : table_indexes()) {
    if (problems.names(index_name(index))) return true;
  }
  return false;
}

int appended(const ImportRequest& request, const std::vector<std::string>& records,
             ProblemCollector& problems) {
  const std::string table = table_name();
  long before = record_count();
  int result = append_records(records);
  bool indexes_behind = an_index_failed(problems);
  problems.print_and_clear();
  if (result == 0) {
    std::printf("%s: %zu record%s added\n", table.c_str(), records.size(),
                records.size() == 1 ? "" : "s");
    return kExitDone;
  }
  if (result == kAppendNotUndone) {
    std::fprintf(stderr,
                 "%s: the import stopped part way and could not be undone: the records "
                 "added before the failure stay (run 'clubbook check')\n",
                 table.c_str());
    return kExitFailed;
  }
  std::fprintf(stderr, "%s: nothing added from %s: the table is as it was, with its %ld records\n",
               table.c_str(), request.file.c_str(), before);
  if (indexes_behind) {
    std::fprintf(stderr,
                 "%s: its indexes could not be rebuilt: run 'clubbook reindex' once there "
                 "is room\n",
                 table.c_str());
  }
  return kExitFailed;
}

}  // namespace

int chess_table_reference(ChessTable table) {
  const ChessTables& t = chess_tables();
  switch (table) {
    case ChessTable::kOptions:
      return t.chess1;
    case ChessTable::kClub:
      return t.chess2;
    case ChessTable::kPersonal:
      return t.chess3;
  }
  return -1;
}

int run_export(ChessTable table, ExportFormat format) {
  if (!export_table(std::cout, chess_table_reference(table), format)) {
    std::cout.flush();
    return kExitFailed;
  }
  return flushed_output();
}

int run_import(const ImportRequest& request, ProblemCollector& problems) {
  table_select(chess_table_reference(request.table));
  ImportRecords checked = request.pgn ? checked_pgn(request) : checked_csv(request);
  std::fflush(stdout);
  if (!checked.usable) return kExitFailed;
  if (request.dry_run) {
    std::printf("%s: %zu record%s checked, nothing added (--dry-run)\n", table_name(),
                checked.records.size(), checked.records.size() == 1 ? "" : "s");
    return kExitDone;
  }
  return appended(request, checked.records, problems);
}

int run_chart(const ChartRequest& request) {
  ChartQuery query;
  query.player = request.player;
  query.movement = read_report_settings().movement;
  query.since = request.since;
  query.until = request.until;
  GradeChart chart = grade_chart(query);
  if (chart.points.empty()) {
    std::fprintf(stderr, "clubbook: player %d has no dated game%s\n", request.player,
                 request.since || request.until ? " in those dates" : "");
    return kExitFailed;
  }
  std::string left_out = chart_left_out(chart);
  if (!left_out.empty()) {
    std::fprintf(stderr, "clubbook: player %d: %s of the chart\n", request.player,
                 left_out.c_str());
  }
  ChartLook look;
  look.axis = request.axis;
  write_chart_svg(std::cout, chart, look);
  return flushed_output();
}

}  // namespace cb
