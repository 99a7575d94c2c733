/*
 * Runs the export, import and chart commands. An import reads its file twice: the first reading
 * checks everything and writes nothing, and the second hands the records on to be appended, after
 * a backup. If the two readings disagree, or the append fails or is stopped, the outcome decides
 * which message and exit code are given. The table must be selected before its fields, name or
 * indexes are asked for. Export and chart write their document to standard output, so their
 * messages go to standard error.
 */
#include "clubbook/cli/command_data.h"

#include <cstdio>
#include <functional>
#include <iostream>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/cli/command_backups.h"
#include "clubbook/cli/command_options.h"
#include "clubbook/club/chess_tables.h"
#include "clubbook/club/csv_import.h"
#include "clubbook/club/grade_chart.h"
#include "clubbook/club/import_checks.h"
#include "clubbook/formats/shown_text.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/platform/stop_signals.h"
#include "clubbook/report/report_print.h"
#include "clubbook/store/append_batch.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

// Buffered output may fail only when it is written out, so the stream is flushed before its state
// is tested. A command that ends without this could report success for a cut-off document.
int flushed_output() {
  std::cout.flush();
  if (std::cout) return kExitDone;
  std::fprintf(stderr, "clubbook: standard output: cannot be written\n");
  return kExitFailed;
}

// "FILE:LINE: FIELD: what is wrong" on standard error, the file's text shown safe.
ProblemSink problem_printer(const std::string& file) {
  // Holds its own copy of the file name, so the sink does not depend on the caller's string
  // staying alive.
  return [file](const RowProblem& p) {
    std::string line = file + ":" + std::to_string(p.line) + ": " +
                       (p.field.empty() ? "" : p.field + ": ") + p.what;
    std::fprintf(stderr, "%s\n", shown_text(line).c_str());
  };
}

std::string plural(long count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// What the reading left out or changed, on standard output.
void report_reading(const ImportRequest& request, const ImportOutcome& read) {
  if (!read.left_out.empty()) {
    std::printf("%s left out:\n", plural(static_cast<long>(read.left_out.size()), "game").c_str());
    for (const LeftOutGame& g : read.left_out) {
      std::string line =
          request.file + ":" + std::to_string(g.line) + ": " + g.players + ": " + g.reason;
      std::printf("  %s\n", shown_text(line).c_str());
    }
  }
  if (read.empty_rows > 0) {
    std::printf("%s: %s with no cell filled skipped\n", shown_text(request.file).c_str(),
                plural(read.empty_rows, "row").c_str());
  }
  if (read.folded.count > 0) {
    // At most eight kinds are listed, with "..." when there are more; the count before them still
    // covers every letter changed.
    constexpr std::size_t kKindsShown = 8;
    std::string kinds;
    for (std::size_t i = 0; i < read.folded.kinds.size() && i < kKindsShown; ++i) {
      const auto& [letter, written] = read.folded.kinds[i];
      kinds += (kinds.empty() ? "" : ", ") + letter + " as " + written;
    }
    if (read.folded.kinds.size() > kKindsShown) kinds += ", ...";
    std::printf("%s: %s that code page 437 lacks written without the accent (%s)\n",
                shown_text(request.file).c_str(), plural(read.folded.count, "letter").c_str(),
                kinds.c_str());
  }
}

// Goes back to the start before reading, as the second reading would otherwise begin where the
// first ended. The source must therefore be one that can seek.
ImportOutcome read_from_start(ImportRequest& request, const ImportReading& reading) {
  request.bytes->pubseekpos(0, std::ios::in);
  return read_import(*request.bytes, reading);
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
    // Both ends of a run belong to it, hence the 1: records 11 to 15 are 5.
    if (run.owner == RecordOwner::kOurs) ours += run.last - run.first + 1;
  }
  std::fprintf(stderr, "%s: %ld of the %zu records of the import are in the table; %s\n",
               table.c_str(), ours, given,
               outcome.indexes_sound ? "its indexes hold every record"
                                     : "its indexes are out of date: run 'clubbook reindex'");
  return kExitFailed;
}

// The second reading of the file, handing each chunk of checked records to write.
using ImportWriting = std::function<ImportOutcome(const ChunkWriter& write)>;

// records: what the first reading checked, and the second must hand on.
int appended(const ImportRequest& request, long records, const ImportWriting& writing,
             ProblemCollector& problems) {
  // Comes before anything that can write to the table; without a backup the import goes no
  // further.
  if (!import_backed_up(request)) return kExitFailed;
  const std::string table = table_name();
  StopSignals signals;  // a stop asked for while the records go in is taken at a safe point
  AppendSettings settings;
  // The append asks this whether to stop. It refers to signals, which is declared first and so
  // outlives the append.
  settings.stop = [&signals] { return signals.pending(); };
  AppendOutcome outcome;
  bool changed = false;
  {
    // The append lives only in this block, so it is gone before the outcome is reported.
    TableAppend append(std::move(settings));
    bool going = true;
    ImportOutcome written = writing([&](const std::vector<std::string>& records) {
      for (const std::string& record : records) {
        // A refused record sets going to false and ends the reading with the same answer. That
        // flag later tells a failed append from a changed file, as the reading stops early in
        // both.
        if (!append.add(record)) return going = false;
      }
      return true;
    });
    // A file not as it was checked (changed in between) adds nothing.
    changed = going && (written.stopped || written.problems > 0 || written.records != records);
    outcome = changed ? append.undo() : append.finish();
  }
  if (changed) {
    std::fprintf(stderr, "%s: changed since it was checked\n", shown_text(request.file).c_str());
  }
  // Must be asked before the next line, which empties the collector it searches.
  bool indexes_behind = !outcome.indexes_sound || an_index_failed(problems);
  problems.print_and_clear();
  switch (outcome.end) {
    case AppendEnd::kAdded:
      std::printf("%s: %s added\n", table.c_str(), plural(records, "record").c_str());
      return kExitDone;
    case AppendEnd::kInterleaved:
      return interleaved(table, outcome, static_cast<std::size_t>(records));
    case AppendEnd::kNotUndone:
      std::fprintf(stderr,
                   "%s: the import stopped part way and could not be undone: the records "
                   "added before the failure stay until the next start of clubbook takes them "
                   "out (run 'clubbook check')\n",
                   table.c_str());
      return kExitFailed;
    // Leaves the switch for the messages below, which tell a stop by signal from other failures.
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
                 table.c_str(), shown_text(request.file).c_str(), outcome.before);
  }
  if (indexes_behind) {
    std::fprintf(stderr,
                 "%s: its indexes could not be rebuilt: run 'clubbook reindex' once there "
                 "is room\n",
                 table.c_str());
  }
  // Follows the shell's custom for a command ended by a signal: an interrupt, signal 2, gives 130.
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
  // Only a value outside the enumeration gets here.
  return -1;
}

int run_export(ChessTable table, ExportFormat format) {
  if (!export_table(std::cout, chess_table_reference(table), format)) {
    // What was written before the failure is still sent out, but the exit code says the export is
    // not whole.
    std::cout.flush();
    return kExitFailed;
  }
  return flushed_output();
}

// The options record's name, in UTF-8 without its trailing blanks.
std::string options_name() {
  std::string name = read_report_settings().user_name;
  std::size_t end = name.find_last_not_of(' ');
  // A name of blanks only becomes empty, which run_import takes as no name at all. The blanks are
  // cut before the conversion to UTF-8, while one byte is still one character.
  return cp437_to_utf8(name.substr(0, end == std::string::npos ? 0 : end + 1));
}

int run_import(ImportRequest& request, ProblemCollector& problems) {
  // Only a PGN import falls back on the options record for the player; the name is stored in the
  // request, so both readings use the same one.
  if (request.settings.format == ImportFormat::kPgn && request.settings.player.empty()) {
    request.settings.player = options_name();
    if (request.settings.player.empty()) {
      std::fprintf(stderr,
                   "clubbook: the options record has no name: say whose games to import with "
                   "--player NAME\n");
      return kExitFailed;
    }
  }
  // Comes first because the fields, the facts, the table's name and its indexes are all those of
  // the selected table.
  table_select(chess_table_reference(request.table));
  std::vector<FieldDescriptor> fields = selected_table_fields();
  TableFacts facts = table_facts(fields);
  if (problems.any()) return kExitFailed;  // a record that cannot be read, said at the close
  // Both readings are given this same vector, so it must outlive the append.
  std::vector<std::uint64_t> digests;
  // The first reading has an empty writer, so it can only check.
  ImportReading check{fields,   facts, request.settings, problem_printer(request.file), {},
                      &digests, false};
  ImportOutcome checked = read_from_start(request, check);
  report_reading(request, checked);
  // Sends the report out now, so that it stands before any later message on standard error when
  // both go to one place.
  std::fflush(stdout);
  // One problem anywhere stops the import before the backup, so a file is taken whole or not at
  // all.
  if (checked.problems > 0) return kExitFailed;
  if (request.dry_run) {
    std::printf("%s: %s checked, nothing added (--dry-run)\n", table_name(),
                plural(checked.records, "record").c_str());
    return kExitDone;
  }
  // Holds references to the locals here, which is sound because appended() calls it before
  // returning. The settings and facts are those of the check, so the same file gives the same
  // records.
  auto writing = [&](const ChunkWriter& write) {
    ImportReading again{fields,   facts, request.settings, problem_printer(request.file), write,
                        &digests, true};
    return read_from_start(request, again);
  };
  return appended(request, checked.records, writing, problems);
}

int run_chart(const ChartRequest& request) {
  ChartQuery query;
  query.player = request.player;
  query.movement = options_in_use().movement;
  query.since = request.since;
  query.until = request.until;
  GradeChart chart = grade_chart(chess_tables(), query);
  // Also keeps the rule of write_chart_svg, which needs at least one point.
  if (chart.points.empty()) {
    std::fprintf(stderr, "clubbook: player %d has no dated game%s\n", request.player,
                 request.since || request.until ? " in those dates" : "");
    return kExitFailed;
  }
  std::string left_out = chart_left_out(chart);
  if (!left_out.empty()) {
    // Goes to standard error, as standard output carries the SVG. The note already ends in "left
    // out", so the line reads "2 undated games left out of the chart".
    std::fprintf(stderr, "clubbook: player %d: %s of the chart\n", request.player,
                 left_out.c_str());
  }
  ChartLook look;
  look.axis = request.axis;
  write_chart_svg(std::cout, chart, look);
  return flushed_output();
}

}  // namespace cb
