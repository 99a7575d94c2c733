// Cells named by column (a CSV header's names, a JSON record's keys) into record images: each
// name to its field (in any letter case) or to the deletion mark ("deleted"), each value to the
// field's stored characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/club/import_rows.h"
#include "clubbook/store/store.h"

namespace cb {

class RecordCells {
 public:
  static constexpr std::size_t kDeleted = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-2);

  RecordCells(const std::vector<FieldDescriptor>& fields, const ValueReading& reading,
              const ProblemSink& problems);

  // The slot of a column name: a field's place, kDeleted or kUnknown. An unknown name is
  // reported on the line (the first one with the table's fields and their widths).
  std::size_t slot(const std::string& name, long line);
  // The field's name for a slot (the column's own for kUnknown).
  std::string shown_name(std::size_t slot, const std::string& column) const;

  // A record begins: every field blank, not deleted.
  void start(long line);
  // A cell of the record; a value the field cannot hold is reported.
  void cell(std::size_t slot, const std::string& column, std::string_view value);
  // Whether a cell of the record so far holds anything.
  bool filled() const { return filled_; }
  // The record image; false when a cell was refused.
  bool finish(std::string* image);

 private:
  void problem(const std::string& field, const std::string& what);

  const std::vector<FieldDescriptor>& fields_;
  ValueReading reading_;
  const ProblemSink& problems_;
  std::vector<std::size_t> offsets_;
  bool fields_listed_ = false;
  long line_ = 0;
  std::string record_;
  bool filled_ = false;
  bool refused_ = false;
};

// "PLAYER (3), NAME (15), ..., RESULT (3, 1 decimal), ..."
std::string fields_with_widths(const std::vector<FieldDescriptor>& fields);

}  // namespace cb
