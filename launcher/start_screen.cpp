/*
 * Builds the start screen in two stages and leaves the writing to the caller. The box is first
 * laid out with one byte per character, so cutting and padding can count bytes as columns. The
 * stream stage then wraps each line in a line break, an indent and optional colours, converting it
 * to UTF-8 only at that point.
 */
#include "launcher/start_screen.h"

#include <array>
#include <cstddef>

namespace cb {
namespace {

constexpr std::size_t kInnerWidth = 37;
constexpr std::size_t kIndent = 13;

// Code page 437 double-line box characters.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kVertical = static_cast<char>(186);

// Yellow on blue (attribute 0x1E), and back to the terminal's own colours.
constexpr const char* kBoxColours = "\x1b[0;93;44m";
constexpr const char* kOwnColours = "\x1b[0m";
constexpr const char* kClearScreen = "\x1b[0m\x1b[2J\x1b[H";

// An empty entry gives a blank row. The size must match the list: surplus elements would be null
// pointers, which cannot become strings for framed.
constexpr std::array<const char*, 12> kInnerTexts = {
    " Korvane v3a",
    " 1 User manual & Help",
    "  You can also PRINT help*.doc files",
    " 2 Inputing and Main reports",
    "",
    " Remember to make a backup copy",
    " of this disk before starting",
    "",
    "",
    "  Have you backed up today?",
    "",
    " Enter 1 or 2 and press return",
};

std::string framed(const std::string& inner) {
  // Longer texts are cut and shorter ones padded: " Korvane v3a" has 12 characters, so 25 blanks
  // keep the right side aligned.
  std::string padded = inner.substr(0, kInnerWidth);
  padded.resize(kInnerWidth, ' ');
  return kVertical + padded + kVertical;
}

std::string border(char left, char right) {
  return left + std::string(kInnerWidth, kHorizontal) + right;
}

// The Unicode character of each box byte, UTF-8 encoded; other bytes are ASCII.
std::string to_utf8(const std::string& cp437) {
  std::string out;
  for (char byte : cp437) {
    // Cases and byte are both char, so 201 matches even where char is signed and both are
    // negative.
    switch (byte) {
      case kTopLeft:
        out += "\u2554";
        break;
      case kTopRight:
        out += "\u2557";
        break;
      case kBottomLeft:
        out += "\u255A";
        break;
      case kBottomRight:
        out += "\u255D";
        break;
      case kHorizontal:
        out += "\u2550";
        break;
      case kVertical:
        out += "\u2551";
        break;
      default:
        // Inner texts must stay ASCII, since any other byte above 127 would come out as invalid
        // UTF-8.
        out += byte;
        break;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> start_screen_lines() {
  std::vector<std::string> lines;
  lines.push_back(border(kTopLeft, kTopRight));
  for (const char* inner : kInnerTexts) lines.push_back(framed(inner));
  lines.push_back(border(kBottomLeft, kBottomRight));
  return lines;
}

std::string start_screen_stream(Encoding encoding, bool colours) {
  std::string out = colours ? kClearScreen : "";
  for (const std::string& line : start_screen_lines()) {
    out += "\r\n";
    if (colours) out += kBoxColours;
    out += std::string(kIndent, ' ');
    out += encoding == Encoding::kUtf8 ? to_utf8(line) : line;
    if (colours) out += kOwnColours;
  }
  return out;
}

}  // namespace cb
