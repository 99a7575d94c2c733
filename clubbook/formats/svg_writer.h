// A small writer of SVG documents: elements with attributes, text escaped for XML.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

namespace cb {

using SvgAttributes = std::initializer_list<std::pair<const char*, std::string>>;

// Text with &, <, > and quotes written as XML entities.
std::string xml_escaped(const std::string& text);
// A coordinate with at most one decimal.
std::string svg_number(double value);

class SvgWriter {
 public:
  // A document of its own starts with the XML declaration; one inside an HTML page does not, and
  // is an image that screen readers name by its title.
  SvgWriter(std::ostream& out, int width, int height);
  SvgWriter(std::ostream& out, int width, int height, const std::string& title);
  ~SvgWriter();  // closes the document
  SvgWriter(const SvgWriter&) = delete;
  SvgWriter& operator=(const SvgWriter&) = delete;

  void element(const char* name, SvgAttributes attributes);  // an empty element
  void text(double x, double y, const std::string& content, SvgAttributes attributes = {});
  void begin(const char* name, SvgAttributes attributes);  // an element holding others
  void end(const char* name);

 private:
  void open_tag(const char* name, SvgAttributes attributes);
  std::ostream& out_;
};

}  // namespace cb
