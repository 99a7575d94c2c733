// Copies of the tables a command is about to change, so that `clubbook undo` can put them back.
// Each run that changes tables makes a folder backup/YYYY-MM-DDTHHMMSS in the club's folder (a
// second run in the same second gets YYYY-MM-DDTHHMMSS-2, then -3), holding the table files
// with their index files under the names the store found them by, and backup.json: the
// command, each file's size and SHA-256 as copied and, once the command has closed the tables,
// as it left them. The newest 10 are kept.
#pragma once

#include <string>
#include <vector>

namespace cb {

struct BackupResult {
  bool made = false;
  std::string folder;   // "backup/2027-01-03T084501"
  std::string problem;  // when none was made: what could not be written, and why
};

// Copies the open tables given (each table file with its open index files) into a new backup
// folder, each copy on disk before this returns. When the copy cannot be made whole (a full
// disk), nothing is kept and the command is to change nothing.
BackupResult backup_tables(const std::vector<int>& tables, const std::string& command);

// backup_tables of the selected table: the one call an import makes before it writes.
BackupResult backup_selected_table(const std::string& command);

// Records in this run's backup each file as the run left it, once the tables are closed;
// without it (a run stopped part way) undo will not restore the backup. Nothing when the run
// made no backup.
void backup_seal();

struct UndoOutcome {
  bool restored = false;
  // Restored: "CHESS2.DBF, CH2.NDX and CH3.NDX restored as they were before import club
  // june.csv (backup/2027-01-03T084501)"; else why nothing was restored.
  std::string message;
};

// Puts the newest backup's files back in place of the club's files when each is still byte
// for byte as that run left them (or already put back, by an undo stopped part way), then
// removes the backup. The tables are to be open with their write locks: each file goes back
// through a file of its own (CHESS2.DBF.new), locked, put on disk and renamed over the old one.
// Nothing is changed when it refuses.
UndoOutcome undo_newest_backup();

}  // namespace cb
