#include "clubbook/cli/command_data.h"

#include <cstdio>
#include <iostream>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/cli/command_backups.h"
#include "clubbook/cli/command_options.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/csv_import.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/pgn_reader.h"
#include "clubbook/platform/stop_signals.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/append_batch.h"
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

const char* owner_text(RecordOwner owner) {
  switch (owner) {
    case RecordOwner::kBefore:
      return "there before the import";
    case RecordOwner::kOurs:
      return "this import's";
    case RecordOwner::kOther:
      return "another program's";
    case RecordOwner::kZeroed:
      return "this import's, cut away by the other program (zero bytes, now deleted blank records)";
  }
  return "";
}

// Another program wrote records while the import ran: what stands where.
int interleaved(const std::string& table, const AppendOutcome& outcome, std::size_t given) {
  std::fprintf(stderr,
               "%s: another program wrote to the table while the import ran; nothing was taken "
               "out:\n",
               table.c_str());
  long ours = 0;
  for (const RecordRun& run : outcome.runs) {
    if (run.first == run.last) {
      std::fprintf(stderr, "  record %ld: %s\n", run.first, owner_text(run.owner));
    } else {
      std::fprintf(stderr, "  records %ld to %ld: %s\n", run.first, run.last,
                   owner_text(run.owner));
    }
    if (run.owner == RecordOwner::kOurs) ours += run.last - run.first + 1;
  }
  std::fprintf(stderr, "%s: %ld of the %zu records of the import are in the table; %s\n",
               table.c_str(), ours, given,
               outcome.indexes_sound ? "its indexes hold every record"
                                     : "its indexes are out of date: run 'clubbook reindex'");
  return kExitFailed;
}

int appended(const ImportRequest& request, const std::vector<std::string>& records,
             ProblemCollector& problems) {
  if (!import_backed_up(request)) return kExitFailed;
  const std::string table = table_name();
  StopSignals signals;  // a stop asked for while the records go in is taken at a safe point
  AppendSettings settings;
  settings.stop = [&signals] { return signals.pending(); };
  AppendOutcome outcome;
  {
    TableAppend append(std::move(settings));
    for (const std::string& record : records) {
      if (!append.add(record)) break;
    }
    outcome = append.finish();
  }
  bool indexes_behind = !outcome.indexes_sound || an_index_failed(problems);
  problems.print_and_clear();
  switch (outcome.end) {
    case AppendEnd::kAdded:
      std::printf("%s: %zu record%s added\n", table.c_str(), records.size(),
                  records.size() == 1 ? "" : "s");
      return kExitDone;
    case AppendEnd::kInterleaved:
      return interleaved(table, outcome, records.size());
    case AppendEnd::kNotUndone:
      std::fprintf(stderr,
                   "%s: the import stopped part way and could not be undone: the records "
                   "added before the failure stay until the next start of clubbook takes them "
                   "out (run 'clubbook check')\n",
                   table.c_str());
      return kExitFailed;
    case AppendEnd::kUndone:
      break;
  }
  if (outcome.signal != 0) {
    std::fprintf(stderr,
                 "%s: the import was stopped (%s): nothing added, the table is as it was, with "
                 "its %ld records\n",
                 table.c_str(), stop_signal_name(outcome.signal), outcome.before);
  } else {
    std::fprintf(stderr,
                 "%s: nothing added from %s: the table is as it was, with its %ld records\n",
                 table.c_str(), request.file.c_str(), outcome.before);
  }
  if (indexes_behind) {
    std::fprintf(stderr,
                 "%s: its indexes could not be rebuilt: run 'clubbook reindex' once there "
                 "is room\n",
                 table.c_str());
  }
  return outcome.signal != 0 ? 128 + outcome.signal : kExitFailed;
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
  query.movement = options_in_use().movement;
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
