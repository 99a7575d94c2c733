// The command line's data commands, run on the opened tables: export a table, import records
// from CSV or personal games from PGN, chart a player's grade. Each returns the exit code.
#pragma once

#include <memory>
#include <optional>
#include <streambuf>
#include <string>

#include "clubbook/cli/chart_svg.h"
#include "clubbook/cli/command_problems.h"
#include "clubbook/club/import_rows.h"
#include "clubbook/club/table_export.h"

namespace cb {

enum class ChessTable { kOptions, kClub, kPersonal };

// The table's reference among the opened tables (-1 when it did not open).
int chess_table_reference(ChessTable table);

int run_export(ChessTable table, ExportFormat format);

struct ImportRequest {
  ChessTable table = ChessTable::kClub;
  std::string file;                       // as named on the command line, for the messages
  std::shared_ptr<std::streambuf> bytes;  // opened before the folder is changed to; read twice
  ImportSettings settings;                // PGN: a player "" is the options record's name
  bool dry_run = false;
};
int run_import(ImportRequest& request, ProblemCollector& problems);

struct ChartRequest {
  int player = 0;
  std::optional<std::string> since, until;  // stored dates
  ChartAxis axis = ChartAxis::kDate;
};
int run_chart(const ChartRequest& request);

}  // namespace cb
