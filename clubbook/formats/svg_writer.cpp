/*
 * Streams markup to out_ as each call is made, keeping no tree and no stack of open elements. A
 * constructor writes the opening svg tag and the destructor its closing one, so content goes
 * between the two and the stream has to outlive the writer. Each begin() needs an end() with the
 * same name before that. Values and content are escaped; element names and attribute keys are
 * written as given.
 */
#include "clubbook/formats/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace cb {

std::string xml_escaped(const std::string& text) {
  std::string out;
  // One pass over the input, so the "&" of an entity just written is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string svg_number(double value) {
  char text[32];
  // 12.34 becomes 12.3, while 12.96 rounds to 13.0 and is written as 13, since the whole number
  // test comes after the rounding.
  double rounded = std::round(value * 10) / 10;
  if (rounded == std::floor(rounded)) {
    std::snprintf(text, sizeof text, "%.0f", rounded);
  } else {
    std::snprintf(text, sizeof text, "%.1f", rounded);
  }
  return text;
}

SvgWriter::SvgWriter(std::ostream& out, int width, int height) : out_(out) {
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  open_tag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", std::to_string(width)},
                   {"height", std::to_string(height)},
                   {"viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height)}});
  out_ << ">\n";
}

SvgWriter::SvgWriter(std::ostream& out, int width, int height, const std::string& title)
    : out_(out) {
  open_tag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", std::to_string(width)},
                   {"height", std::to_string(height)},
                   {"viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height)},
                   {"role", "img"},
                   {"aria-label", title}});
  out_ << ">\n<title>" << xml_escaped(title) << "</title>\n";
}

SvgWriter::~SvgWriter() {
  out_ << "</svg>\n";
}

// Stops before the closing bracket: the caller adds "/>" for an empty element or ">" for one with
// content.
void SvgWriter::open_tag(const char* name, SvgAttributes attributes) {
  out_ << '<' << name;
  for (const auto& [key, value] : attributes)
    out_ << ' ' << key << "=\"" << xml_escaped(value) << '"';
}

void SvgWriter::element(const char* name, SvgAttributes attributes) {
  open_tag(name, attributes);
  out_ << "/>\n";
}

void SvgWriter::text(double x, double y, const std::string& content, SvgAttributes attributes) {
  out_ << "<text x=\"" << svg_number(x) << "\" y=\"" << svg_number(y) << '"';
  for (const auto& [key, value] : attributes)
    out_ << ' ' << key << "=\"" << xml_escaped(value) << '"';
  out_ << '>' << xml_escaped(content) << "</text>\n";
}

void SvgWriter::begin(const char* name, SvgAttributes attributes) {
  open_tag(name, attributes);
  out_ << ">\n";
}

void SvgWriter::end(const char* name) {
  out_ << "</" << name << ">\n";
}

}  // namespace cb
