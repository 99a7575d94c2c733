#include "clubbook/store/change_marker.h"

#include <unistd.h>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/file.h"

namespace cb {
namespace {

std::string marker_path(const DbfTable& table) {
  return table.file().path() + kChangeMarkerSuffix;
}

}  // namespace

bool change_marker_found(const DbfTable& table) {
  return ::access(marker_path(table).c_str(), F_OK) == 0;
}

bool mark_table_changing(TableState& t) {
  // A table opened for reading only refuses the change itself.
  if (t.change_marked || t.indexes.empty() || t.dbf->file().reading_only()) return true;
  std::unique_ptr<File> marker = File::create_fresh(marker_path(*t.dbf), t.dbf->file());
  // The marker is on disk before the change it announces: after a power cut the change may be
  // there, the marker must be.
  if (!marker || !marker->sync() || !File::sync_directory_of(marker->path())) {
    if (marker) marker->remove_name();
    report_error(160, {t.dbf->name() + kChangeMarkerSuffix});
    return false;
  }
  t.change_marked = true;
  return true;
}

void unmark_table_changing(StoreState& s, TableState& t) {
  if ((!t.change_marked && !t.changes_unfinished) || t.indexes.empty() ||
      t.dbf->file().reading_only()) {
    return;
  }
  bool sound = t.dbf->file().sync();
  for (int reference : t.indexes) {
    NdxIndex& ndx = *s.index(reference)->ndx;
    sound = sound && !ndx.damaged() && ndx.sync();
  }
  if (!sound) return;
  std::unique_ptr<File> marker = File::open(marker_path(*t.dbf));
  if (marker && marker->remove_name()) File::sync_directory_of(marker->path());
  t.change_marked = false;
  t.changes_unfinished = false;
}

}  // namespace cb
