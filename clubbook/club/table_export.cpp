#include "clubbook/club/table_export.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

// The output is handed to the stream in pieces of about this size, each record formatted
// straight into the piece: a stream write per cell, or a document built whole, cost more than
// the formatting (and a whole document grows with the table).
constexpr std::size_t kPieceBytes = 1 << 16;

class ExportOutput {
 public:
  explicit ExportOutput(std::ostream& out) : out_(out) { text_.reserve(kPieceBytes * 2); }
  ~ExportOutput() { flush(); }
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  std::string& text() { return text_; }
  // After each record: a full piece goes out.
  void record_done() {
    if (text_.size() >= kPieceBytes) flush();
  }
  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// A field's description and its place in the record buffer, found once for every record.
struct TableField {
  FieldSpan span;
  FieldDescriptor descriptor;
};

std::vector<TableField> table_fields() {
  std::vector<TableField> fields;
  for (int n = 1; n <= field_count(); ++n) {
    FieldRef ref = field_ref_by_number(n);
    fields.push_back({field_span(ref), field_descriptor(ref)});
  }
  return fields;
}

std::string exported(const TableField& f) {
  return exported_value(f.descriptor, span_stored_chars(f.span));
}

// ---- CSV ----

void write_csv_header(std::string& out, const std::vector<TableField>& fields) {
  for (const TableField& f : fields) out.append(csv_field(f.descriptor.name)).append(1, ',');
  out.append("deleted\n");
}

void write_csv_record(std::string& out, const std::vector<TableField>& fields) {
  for (const TableField& f : fields) {
    std::string text = exported(f);
    out.append(f.descriptor.type == 'C' ? csv_text_cell(text) : csv_field(text)).append(1, ',');
  }
  out.append(is_deleted() ? "1\n" : "\n");
}

bool export_csv(std::ostream& stream, const std::vector<TableField>& fields) {
  ExportOutput out(stream);
  write_csv_header(out.text(), fields);
  long count = record_count();
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) != 0) return false;  // the records before it are written
    write_csv_record(out.text(), fields);
    out.record_done();
  }
  return true;
}

// ---- JSON, byte for byte as the library's dump(2) of the whole document writes it ----

// A string as the JSON library writes it (UTF-8 kept, not escaped to ASCII). Text known to be
// UTF-8 without control characters, or plain ASCII, is written here; anything else (a stored
// number or date with other bytes) goes through the library, which escapes or refuses it.
void append_json_string(std::string& out, std::string_view text, bool utf8_text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x80 && !utf8_text)) {
      out.append(nlohmann::ordered_json(std::string(text)).dump());
      return;
    }
  }
  out.append(1, '"');
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '"' && text[at] != '\\') continue;
    out.append(text.substr(from, at - from)).append(1, '\\');
    from = at;
  }
  out.append(text.substr(from)).append(1, '"');
}

// The value strtoll gives for text that is an optional minus and at most 18 digits, found
// without it (most numbers are); false for any other text.
bool plain_whole_number(std::string_view text, long long* value) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 18) return false;
  long long whole = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    whole = whole * 10 + (c - '0');
  }
  *value = negative ? -whole : whole;
  return true;
}

// A number as JSON has it: whole or with its decimals; stored text that is no number (written
// by another program) stays text. A fraction is written as the library writes a double (the
// shortest text that reads back as it); a table holds few different ones, so each is kept.
class JsonNumbers {
 public:
  void append(std::string& out, const std::string& text) {
    char* end = nullptr;
    long long whole = 0;
    if (plain_whole_number(text, &whole)) {
      append_whole(out, whole);
      return;
    }
    if (text.find('.') == std::string::npos) {
      whole = std::strtoll(text.c_str(), &end, 10);
      if (*end == '\0') {
        append_whole(out, whole);
        return;
      }
    } else {
      auto known = fractions_.find(text);
      if (known != fractions_.end()) {
        out.append(known->second);
        return;
      }
      double value = std::strtod(text.c_str(), &end);
      if (*end == '\0') {
        std::string written = nlohmann::ordered_json(value).dump();
        out.append(written);
        if (fractions_.size() < kMostKept) fractions_.emplace(text, std::move(written));
        return;
      }
    }
    append_json_string(out, text, false);
  }

 private:
  static void append_whole(std::string& out, long long whole) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
  }

  static constexpr std::size_t kMostKept = 4096;
  std::unordered_map<std::string, std::string> fractions_;
};

// One member of a record object: its key (written with the indent and the colon) and the field
// whose value it holds, or -1 for "deleted". As in a JSON object, a second field of one name
// gives its value to the first one's member, and a field named "deleted" the deleted flag.
struct JsonMember {
  std::string key;
  int field = -1;
};

std::vector<JsonMember> json_members(const std::vector<TableField>& fields) {
  std::vector<JsonMember> members;
  auto member = [&](const std::string& name) -> JsonMember& {
    for (JsonMember& m : members) {
      if (m.key == name) return m;
    }
    return members.emplace_back(JsonMember{name, -1});
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    member(fields[i].descriptor.name).field = static_cast<int>(i);
  }
  member("deleted").field = -1;
  for (JsonMember& m : members) {
    m.key = "\n      " + nlohmann::ordered_json(m.key).dump() + ": ";
  }
  return members;
}

// The document up to its records' list: the table's name and fields, written by the library.
std::string json_head(const std::vector<TableField>& fields) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TableField& f : fields) {
    list.push_back({{"name", f.descriptor.name},
                    {"type", std::string(1, f.descriptor.type)},
                    {"length", f.descriptor.width},
                    {"decimals", f.descriptor.decimals}});
  }
  nlohmann::ordered_json document = {
      {"table", table_name()}, {"fields", list}, {"records", nlohmann::ordered_json::array()}};
  std::string head = document.dump(2);
  head.resize(head.size() - std::string_view("[]\n}").size());
  return head;
}

void write_json_value(std::string& out, const TableField& f, JsonNumbers& numbers) {
  std::string text = exported(f);
  char type = f.descriptor.type;
  bool number = type == 'N' || type == 'F';
  if ((number || type == 'D') && text.empty()) {
    out.append("null");
  } else if (number) {
    numbers.append(out, text);
  } else {
    append_json_string(out, text, type != 'D');  // a date's text is its stored bytes
  }
}

void write_json_record(std::string& out, const std::vector<TableField>& fields,
                       const std::vector<JsonMember>& members, JsonNumbers& numbers) {
  out.append("    {");
  for (std::size_t i = 0; i < members.size(); ++i) {
    out.append(members[i].key);
    if (members[i].field < 0) {
      out.append(is_deleted() ? "true" : "false");
    } else {
      write_json_value(out, fields[static_cast<std::size_t>(members[i].field)], numbers);
    }
    if (i + 1 < members.size()) out.append(1, ',');
  }
  out.append("\n    }");
}

bool export_json(std::ostream& stream, const std::vector<TableField>& fields) {
  // Every record is read once before the first byte is written, so that a record that cannot
  // be read leaves no half document behind.
  long count = record_count();
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) != 0) return false;
  }
  std::vector<JsonMember> members = json_members(fields);
  std::string head = json_head(fields);
  JsonNumbers numbers;
  ExportOutput out(stream);
  out.text().append(head).append(count == 0 ? "[]" : "[\n");
  for (long n = 1; n <= count; ++n) {
    if (go_record(n) != 0) return false;
    if (n > 1) out.text().append(",\n");
    write_json_record(out.text(), fields, members, numbers);
    out.record_done();
  }
  out.text().append(count == 0 ? "\n}\n" : "\n  ]\n}\n");
  return true;
}

}  // namespace

bool export_table(std::ostream& out, int table, ExportFormat format) {
  table_select(table);
  std::vector<TableField> fields = table_fields();
  return format == ExportFormat::kCsv ? export_csv(out, fields) : export_json(out, fields);
}

}  // namespace cb
