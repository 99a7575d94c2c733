#include <cstring>
#include <string>
#include <vector>

#include "clubbook/platform/error_report.h"
#include "clubbook/store/store.h"
#include "clubbook/store/store_state.h"

namespace cb {

namespace {

// The table back at its first count records with its indexes rebuilt from them.
int cut_back(TableState& t, long count) {
  if (!t.dbf->cut_back(count)) return kAppendNotUndone;
  reindex(-1);  // a failure is reported; the index is rebuilt by the next reindex
  return -1;
}

}  // namespace

int append_records(const std::vector<std::string>& records) {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {});
    return -1;
  }
  std::size_t record_length = t->buffer.size() - 1;  // the buffer ends with a NUL
  for (const std::string& record : records) {
    if (record.size() != record_length) {
      report_error(160, {t->dbf->name()});
      return -1;
    }
  }
  if (!t->dbf->refresh()) {
    report_error(140, {t->dbf->name()});
    return -1;
  }
  long before = t->dbf->record_count();
  for (const std::string& record : records) {
    std::memcpy(t->buffer.data(), record.data(), record_length);
    if (append_record() != 0) return cut_back(*t, before);
  }
  return 0;
}

int cut_back_records(long count) {
  TableState* t = store_state().current();
  if (t == nullptr) {
    report_error(240, {});
    return kAppendNotUndone;
  }
  return cut_back(*t, count);
}

}  // namespace cb
