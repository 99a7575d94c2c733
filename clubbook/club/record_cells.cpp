/*
 * Builds fixed-width record images from named cells. A caller resolves each column name once with
 * slot(), then for each record calls start(), cell() for its values and finish(). The slots stay
 * good from record to record, while the image and the filled and refused flags are reset by
 * start().
 */
#include "clubbook/club/record_cells.h"

#include <cctype>

namespace cb {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for a negative char, hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string fields_with_widths(const std::vector<FieldDescriptor>& fields) {
  std::string list;
  for (const FieldDescriptor& f : fields) {
    if (!list.empty()) list += ", ";
    list += std::string(f.name) + " (" + std::to_string(f.width);
    if (f.decimals > 0) {
      list += ", " + std::to_string(f.decimals) + (f.decimals == 1 ? " decimal" : " decimals");
    }
    list += ")";
  }
  return list;
}

// Byte 0 is the deletion mark, so fields start at 1: widths 3 and 15 give offsets 1 and 4 and a
// record of 19 characters. The field list and the sink are held by reference and must outlive this
// object.
RecordCells::RecordCells(const std::vector<FieldDescriptor>& fields, const ValueReading& reading,
                         const ProblemSink& problems)
    : fields_(fields), reading_(reading), problems_(problems) {
  std::size_t offset = 1;
  for (const FieldDescriptor& f : fields_) {
    offsets_.push_back(offset);
    offset += static_cast<std::size_t>(f.width);
  }
  record_.assign(offset, ' ');
}

std::size_t RecordCells::slot(const std::string& name, long line) {
  std::string wanted = upper(name);
  // Tested before the fields, so the deletion mark wins over a field of the same name.
  if (wanted == "DELETED") return kDeleted;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (upper(fields_[i].name) == wanted) return i;
  }
  std::string what = "no such field in the table";
  if (!fields_listed_) {
    what += "; its fields are " + fields_with_widths(fields_) + ", and \"deleted\"";
    fields_listed_ = true;
  }
  // Sent straight to the sink, not through problem(), so an unknown column does not make finish()
  // refuse a record.
  problems_({line, name, what});
  return kUnknown;
}

std::string RecordCells::shown_name(std::size_t slot, const std::string& column) const {
  return slot < fields_.size() ? std::string(fields_[slot].name) : column;
}

void RecordCells::start(long line) {
  line_ = line;
  record_.assign(record_.size(), ' ');
  filled_ = false;
  refused_ = false;
}

void RecordCells::problem(const std::string& field, const std::string& what) {
  problems_({line_, field, what});
  refused_ = true;
}

void RecordCells::cell(std::size_t slot, const std::string& column, std::string_view value) {
  // Set before the slot is looked at: a value under an unknown column, or a refused one, still
  // counts as filled.
  if (!value.empty()) filled_ = true;
  if (slot == kUnknown) return;  // reported with its name
  if (slot == kDeleted) {
    if (value == "1") {
      record_[0] = '*';
    } else if (!value.empty() && value != "0") {
      problem(column, "1 or empty, not " + std::string(value));
    }
    return;
  }
  std::string stored, why;
  if (!stored_value(fields_[slot], value, &stored, &why, reading_)) {
    problem(fields_[slot].name, why);
    return;
  }
  // Replaces as many characters as it puts in, so the offsets after it still hold.
  record_.replace(offsets_[slot], stored.size(), stored);
}

bool RecordCells::finish(std::string* image) {
  if (refused_) return false;
  *image = record_;
  return true;
}

}  // namespace cb
