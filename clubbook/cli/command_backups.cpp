/*
 * Packs deleted records out of the tables, makes the backup an import asks for, and puts the
 * newest backup back. The rule that ties these together is that nothing is written until a backup
 * is made: both pack and import go through backed_up, which reports a failure and tells the caller
 * to stop. Results go to standard output and failures to standard error.
 */
#include "clubbook/cli/command_backups.h"

#include <cstdio>

#include "clubbook/club/backups.h"
#include "clubbook/club/pack.h"
#include "clubbook/platform/cp437.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

const char* table_word(ChessTable table) {
  switch (table) {
    case ChessTable::kOptions:
      return "options";
    case ChessTable::kClub:
      return "club";
    case ChessTable::kPersonal:
      return "personal";
  }
  return "";
}

bool backed_up(const BackupResult& backup) {
  if (!backup.made) {
    std::fprintf(stderr, "clubbook: %s: nothing changed\n", backup.problem.c_str());
  }
  return backup.made;
}

std::string plural(long count, const char* one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

void list_removed(const TableToPack& table) {
  for (const RemovedRecord& r : table.removed) {
    std::printf("%s: record %ld removed: %s\n", table.name.c_str(), r.record,
                cp437_to_utf8(r.text).c_str());
  }
}

// Joins the names as a sentence would: two as "A and B", three as "A, B and C", and none as an
// empty text.
std::string index_names() {
  std::string names;
  std::vector<int> indexes = table_indexes();
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i > 0) names += i + 1 == indexes.size() ? " and " : ", ";
    names += index_name(indexes[i]);
  }
  return names;
}

}  // namespace

bool import_backed_up(const ImportRequest& request) {
  return backed_up(backup_selected_table(std::string("import ") + table_word(request.table) + " " +
                                         request.file));
}

int run_pack(ProblemCollector& problems) {
  std::vector<TableToPack> tables = tables_to_pack();
  if (tables.empty()) {
    std::printf("nothing to pack: no table holds a deleted record\n");
    return kExitDone;
  }
  std::vector<int> references;
  for (const TableToPack& t : tables) references.push_back(t.table);
  // One backup holds every table about to be packed and is made before the first is touched, so a
  // failure at a later table still leaves the earlier ones in it.
  BackupResult backup = backup_tables(references, "pack");
  if (!backed_up(backup)) return kExitFailed;
  for (const TableToPack& t : tables) {
    long removed = pack_club_table(t);
    // Printed before the result is looked at, so the causes stand above the message about the
    // table.
    problems.print_and_clear();
    if (removed == -1) {
      std::fprintf(stderr, "%s: not packed: the table is as it was\n", t.name.c_str());
      // Stops at the first failure: tables packed before this one stay packed, and those after it
      // are not tried.
      return kExitFailed;
    }
    if (removed == kPackIndexesBehind) {
      std::fprintf(stderr,
                   "%s: packed, but its indexes could not be rebuilt: run 'clubbook reindex'\n",
                   t.name.c_str());
      return kExitFailed;
    }
    list_removed(t);
    // The count was taken before packing, so the records left are worked out: 40 with 3 removed
    // leaves 37.
    std::printf("%s: %s removed, %ld left; %s rebuilt\n", t.name.c_str(),
                plural(removed, "record").c_str(), t.count - removed, index_names().c_str());
  }
  std::printf("%s: the tables as they were ('clubbook undo' puts them back)\n",
              backup.folder.c_str());
  return kExitDone;
}

int run_undo() {
  UndoOutcome undo = undo_newest_backup();
  store_reset();  // the tables put back are not the files the store opened: nothing more is written
  if (!undo.restored) {
    std::fprintf(stderr, "clubbook: %s\n", undo.message.c_str());
    return kExitFailed;
  }
  std::printf("%s\n", undo.message.c_str());
  return kExitDone;
}

}  // namespace cb
