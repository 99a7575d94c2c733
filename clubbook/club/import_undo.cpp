#include "clubbook/club/import_undo.h"

#include <unistd.h>

#include <algorithm>

#include "clubbook/club/chess_tables.h"
#include "clubbook/platform/error_report.h"
#include "clubbook/store/append_batch.h"
#include "clubbook/store/append_marker.h"
#include "clubbook/store/file_name.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

struct GamesTable {
  const char* name;
  std::vector<ChessIndexFile> indexes;
};

bool has_marker(const char* table) {
  return access(append_marker_path(resolve_file_name(table, ".DBF").path).c_str(), F_OK) == 0;
}

void undo_one(const GamesTable& games, std::vector<UndoneImport>* undone) {
  if (table_open(games.name) < 0) return;  // missing or held: the start-up's open tells why
  UndoneImport import;
  import.table = table_name();
  UnfinishedAppend unfinished = undo_unfinished_append();
  if (!unfinished.found) return;
  import.undone = unfinished.undone;
  import.records = std::min(unfinished.count, unfinished.records);
  if (import.undone) {
    // Opened after the cut back: an index the stop left half written is found damaged.
    for (const ChessIndexFile& index : games.indexes) index_open_with_key(index.name, index.key);
    import.indexes_sound = mend_after_unfinished_append(&import.rebuilt);
  }
  undone->push_back(std::move(import));
}

}  // namespace

std::vector<UndoneImport> undo_unfinished_imports() {
  std::vector<UndoneImport> undone;
  const GamesTable tables[] = {{"CHESS2", {kClubPlayerIndex, kClubGameIndex}},
                               {"CHESS3", {kPersonalIndex}}};
  if (std::none_of(std::begin(tables), std::end(tables),
                   [](const GamesTable& games) { return has_marker(games.name); })) {
    return undone;
  }
  // What the opens find on the way (an index half written, 140) is the undo's to mend.
  ErrorReporter before = set_error_reporter([](int, const std::vector<std::string>&) { return 0; });
  for (const GamesTable& games : tables) {
    if (has_marker(games.name)) undo_one(games, &undone);
  }
  close_all();
  set_error_reporter(before);
  return undone;
}

}  // namespace cb
