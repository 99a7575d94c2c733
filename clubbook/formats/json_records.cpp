#include "clubbook/formats/json_records.h"

#include <istream>
#include <nlohmann/json.hpp>

namespace cb {

namespace {

// A stream buffer that counts the lines read through it, a character at a time (the parser
// takes one character at a time too, and looks no further ahead than the one it holds).
class LineCounter : public std::streambuf {
 public:
  explicit LineCounter(std::streambuf& source) : source_(source) {}
  long line() const { return line_; }

 protected:
  int_type underflow() override { return source_.sgetc(); }
  int_type uflow() override {
    int_type c = source_.sbumpc();
    if (c == '\n') ++line_;
    return c;
  }

 private:
  std::streambuf& source_;
  long line_ = 1;
};

using Json = nlohmann::json;

// The parser's events at the depths of the document: 1 the document, 2 the records list, 3 a
// record, deeper a value nested in a record.
class RecordEvents : public nlohmann::json_sax<Json> {
 public:
  RecordEvents(const LineCounter& lines, const std::function<bool(JsonRecord&)>& take,
               JsonReading& reading)
      : lines_(lines), take_(take), reading_(reading) {}

  bool records_found() const { return records_found_; }

  bool null() override { return value(JsonCell::Kind::kNull, ""); }
  bool boolean(bool v) override {
    return value(v ? JsonCell::Kind::kTrue : JsonCell::Kind::kFalse, "");
  }
  bool number_integer(number_integer_t v) override {
    return value(JsonCell::Kind::kNumber, std::to_string(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    return value(JsonCell::Kind::kNumber, std::to_string(v));
  }
  bool number_float(number_float_t, const string_t& text) override {
    return value(JsonCell::Kind::kNumber, text);
  }
  bool string(string_t& v) override { return value(JsonCell::Kind::kText, v); }
  bool binary(binary_t&) override { return value(JsonCell::Kind::kNested, ""); }

  bool start_object(std::size_t) override {
    if (depth_ == 2 && in_records_) record_ = JsonRecord{lines_.line(), {}};
    return open();
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 2 && in_records_) {
      if (!take_(record_)) {
        reading_.stopped = true;
        return false;
      }
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 1 && key_ == "records") {
      in_records_ = true;
      records_found_ = true;
    }
    return open();
  }
  bool end_array() override {
    --depth_;
    if (depth_ == 1) in_records_ = false;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) key_ = name;
    if (depth_ == 3 && in_records_) record_.cells.push_back({name, JsonCell::Kind::kNull, ""});
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    std::size_t colon = what.find(": ");
    reading_.problem = "not JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
    reading_.problem_line = lines_.line();
    return false;
  }

 private:
  bool open() {
    if (depth_ == 3 && in_records_) set_last(JsonCell::Kind::kNested, "");
    ++depth_;
    return true;
  }
  // A scalar: a cell of the record it is in (one nested deeper makes the cell nested).
  bool value(JsonCell::Kind kind, const std::string& text) {
    if (depth_ == 3 && in_records_) set_last(kind, text);
    return true;
  }
  void set_last(JsonCell::Kind kind, const std::string& text) {
    if (record_.cells.empty()) return;
    record_.cells.back().kind = kind;
    record_.cells.back().text = text;
  }

  const LineCounter& lines_;
  const std::function<bool(JsonRecord&)>& take_;
  JsonReading& reading_;
  int depth_ = 0;
  bool in_records_ = false;
  bool records_found_ = false;
  std::string key_;
  JsonRecord record_;
};

}  // namespace

JsonReading read_json_records(std::streambuf& in, const std::function<bool(JsonRecord&)>& take) {
  JsonReading reading;
  LineCounter lines(in);
  std::istream stream(&lines);
  RecordEvents events(lines, take, reading);
  bool whole = Json::sax_parse(stream, &events);
  if (whole && !events.records_found()) {
    reading.problem = "no \"records\" list (as export --format json writes)";
    reading.problem_line = 1;
  }
  return reading;
}

}  // namespace cb
