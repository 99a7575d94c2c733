// The exports, written a record at a time, against the documents the JSON library and a plain
// cell-by-cell writer make of the whole table: the same bytes for every kind of stored value,
// a field name met twice, a field named "deleted", deleted records and an empty table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "clubbook/club/field_values.h"
#include "clubbook/club/table_export.h"
#include "clubbook/formats/csv_text.h"
#include "clubbook/store/create.h"
#include "clubbook/store/store.h"
#include "clubbook/testing/core_test_support.h"

namespace cb::test {
namespace {

using Json = nlohmann::ordered_json;

// A number as JSON has it, as the whole document was once built.
Json json_number(const std::string& text) {
  char* end = nullptr;
  if (text.find('.') == std::string::npos) {
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0') return whole;
  } else {
    double value = std::strtod(text.c_str(), &end);
    if (*end == '\0') return value;
  }
  return text;
}

// The selected table as one document, dumped whole; and as CSV, cell by cell.
std::string whole_document() {
  Json fields = Json::array();
  Json records = Json::array();
  for (int n = 1; n <= field_count(); ++n) {
    FieldDescriptor d = field_descriptor(field_ref_by_number(n));
    fields.push_back({{"name", d.name},
                      {"type", std::string(1, d.type)},
                      {"length", d.width},
                      {"decimals", d.decimals}});
  }
  for (long r = 1; r <= record_count(); ++r) {
    go_record(r);
    Json record = Json::object();
    for (int n = 1; n <= field_count(); ++n) {
      FieldRef ref = field_ref_by_number(n);
      FieldDescriptor d = field_descriptor(ref);
      std::string text = exported_value(d, field_stored_chars(ref));
      bool number = d.type == 'N' || d.type == 'F';
      if ((number || d.type == 'D') && text.empty()) {
        record[d.name] = nullptr;
      } else {
        record[d.name] = number ? json_number(text) : Json(text);
      }
    }
    record["deleted"] = is_deleted() != 0;
    records.push_back(std::move(record));
  }
  Json document = {{"table", table_name()}, {"fields", fields}, {"records", records}};
  return document.dump(2) + "\n";
}

std::string cell_by_cell_csv() {
  std::string csv;
  for (int n = 1; n <= field_count(); ++n) {
    csv += csv_field(field_descriptor(field_ref_by_number(n)).name) + ",";
  }
  csv += "deleted\n";
  for (long r = 1; r <= record_count(); ++r) {
    go_record(r);
    for (int n = 1; n <= field_count(); ++n) {
      FieldRef ref = field_ref_by_number(n);
      csv += csv_field(exported_value(field_descriptor(ref), field_stored_chars(ref))) + ",";
    }
    csv += is_deleted() ? "1\n" : "\n";
  }
  return csv;
}

std::string exported(int table, ExportFormat format) {
  std::ostringstream out;
  EXPECT_TRUE(export_table(out, table, format));
  return out.str();
}

class TableExportTest : public CoreTest {};

// A record image: the deletion mark, then each field's stored bytes, blank-padded to its width.
std::string image(char mark, const std::vector<std::string>& stored,
                  const std::vector<int>& widths) {
  std::string bytes(1, mark);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    std::string field = stored[i].substr(0, static_cast<std::size_t>(widths[i]));
    bytes += field + std::string(static_cast<std::size_t>(widths[i]) - field.size(), ' ');
  }
  return bytes;
}

TEST_F(TableExportTest, EachStoredValueIsWrittenAsTheWholeDocumentWroteIt) {
  // a second NOTE and a field named "deleted", as another program may write them
  ASSERT_EQ(create_table("ODD.DBF",
                         {{"NOTE", 'C', 2},
                          {"TEXT", 'C', 14},
                          {"WHOLE", 'N', 6},
                          {"FRACTION", 'N', 7, 2},
                          {"DAY", 'D', 8},
                          {"NOTE", 'C', 3},
                          {"deleted", 'C', 2},
                          {"FLAG", 'L', 1}},
                         1991, 5, 23),
            0);
  const std::vector<int> widths = {2, 14, 6, 7, 8, 3, 2, 1};
  const std::vector<std::pair<char, std::vector<std::string>>> rows = {
      {' ', {"ab", "Ann Whitlow", "    42", "  12.50", "19910523", "0ab", "", "T"}},
      {'*', {"\"", "\"quoted\", \\x", "    -7", "  -0.00", "", "\"\\x", "", "F"}},
      {' ', {"", "\x01\x82\xe9\x7f\xfe ;\t", "   +5", "  1.5e3", "1991x523", "\x81", "no", "?"}},
      {' ', {"", "line\r\nend", "   1e5", "    .  ", "abcdefgh", "", "", "?"}},
      {' ', {"", "0x1A", "999999", "99.9900", "20000101", "", "", ""}},
      {' ', {"", "", "   1-2", "  .\t1.5", "\t", "", "*", ""}},
      {' ', {"", "", "    -0", "   -.5", "", "", "", ""}},
      {' ', {"", "", "     -", "  007.0", "", "", "", ""}},
      {' ', {"", "", "", "", "", "", "", ""}},
  };
  std::vector<std::string> images;
  for (const auto& [mark, stored] : rows) images.push_back(image(mark, stored, widths));
  int table = table_open("ODD");
  ASSERT_GE(table, 0);
  ASSERT_EQ(append_records(images), 0);
  table_select(table);
  EXPECT_EQ(exported(table, ExportFormat::kJson), whole_document());
  EXPECT_EQ(exported(table, ExportFormat::kCsv), cell_by_cell_csv());
}

TEST_F(TableExportTest, AnEmptyTableAndOneOfManyRecords) {
  ASSERT_EQ(create_table("MANY.DBF", {{"GAME_NO", 'N', 6}, {"RESULT", 'N', 3, 1}}, 1991, 5, 23), 0);
  int table = table_open("MANY");
  ASSERT_GE(table, 0);
  EXPECT_EQ(exported(table, ExportFormat::kJson), whole_document());
  EXPECT_EQ(exported(table, ExportFormat::kCsv), cell_by_cell_csv());
  // more than one piece of output
  std::vector<std::string> images;
  for (int n = 0; n < 6000; ++n) {
    char image[11];
    std::snprintf(image, sizeof image, "%c%6d%3.1f", n % 7 == 0 ? '*' : ' ', n, (n % 20) / 10.0);
    images.emplace_back(image, 10);
  }
  ASSERT_EQ(append_records(images), 0);
  table_select(table);
  EXPECT_EQ(exported(table, ExportFormat::kJson), whole_document());
  EXPECT_EQ(exported(table, ExportFormat::kCsv), cell_by_cell_csv());
}

}  // namespace
}  // namespace cb::test
