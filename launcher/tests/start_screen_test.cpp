/*
 * Checks the box first as plain lines, then as the stream made from them, with and without
 * colours. Expected bytes, widths and texts are written out again here rather than taken from the
 * code under test, so a change to the layout or wording must be made in both places. The coloured
 * stream is checked at its start, at one inner line and at its end.
 */
#include "launcher/start_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

const std::string kIndent(13, ' ');

// Takes int because a braced list of char would reject 201 as narrowing where char is signed.
std::string cp437(std::initializer_list<int> bytes) {
  std::string out;
  for (int byte : bytes) out += static_cast<char>(byte);
  return out;
}

TEST(StartScreen, LinesAreFramedAndThirtyNineWide) {
  std::vector<std::string> lines = start_screen_lines();
  // Stops the test here on a wrong count, as the indexing below would run past the end.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], cp437({201}) + std::string(37, '\xCD') + cp437({187}));
  EXPECT_EQ(lines[13], cp437({200}) + std::string(37, '\xCD') + cp437({188}));
  for (std::size_t i = 1; i < 13; ++i) {
    ASSERT_EQ(lines[i].size(), 39u) << "line " << i;
    EXPECT_EQ(lines[i].front(), '\xBA');
    EXPECT_EQ(lines[i].back(), '\xBA');
  }
}

TEST(StartScreen, InnerTextsArePaddedToThirtySevenCharacters) {
  const std::vector<std::string> expected = {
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
  std::vector<std::string> lines = start_screen_lines();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string inner = expected[i];
    inner.resize(37, ' ');
    // Index i + 1 passes over the top border, and substr(1, 37) leaves out both side characters.
    EXPECT_EQ(lines[i + 1].substr(1, 37), inner) << "line " << i + 1;
  }
}

TEST(StartScreen, TerminalStreamClearsThenColoursEachLine) {
  std::string stream = start_screen_stream(Encoding::kUtf8, true);
  const std::string clear = "\x1b[0m\x1b[2J\x1b[H";
  ASSERT_EQ(stream.substr(0, clear.size()), clear);

  const std::string top = "\r\n\x1b[0;93;44m" + kIndent + "\u2554";
  EXPECT_EQ(stream.substr(clear.size(), top.size()), top);

  // The 25 blanks fill 37 columns after 12 characters of text; the closing CR LF shows that the
  // colours are reset before the next row begins.
  std::string second_line = "\r\n\x1b[0;93;44m" + kIndent + "\u2551 Korvane v3a" +
                            std::string(25, ' ') + "\u2551\x1b[0m\r\n";
  EXPECT_NE(stream.find(second_line), std::string::npos);

  const std::string ending = "\u2550\u255D\x1b[0m";
  // Without this, a shorter stream would make the unsigned subtraction below wrap around.
  ASSERT_GE(stream.size(), ending.size());
  EXPECT_EQ(stream.substr(stream.size() - ending.size()), ending);
}

TEST(StartScreen, EncodingsCarryTheSameLines) {
  std::string utf8 = start_screen_stream(Encoding::kUtf8, false);
  std::string bytes = start_screen_stream(Encoding::kCp437, false);

  std::string expected_bytes;
  for (const std::string& line : start_screen_lines()) expected_bytes += "\r\n" + kIndent + line;
  EXPECT_EQ(bytes, expected_bytes);

  // The two borders and the two sides of the other twelve lines are box
  // characters: three bytes each in UTF-8 instead of one.
  const std::size_t box_characters = 2 * 39 + 12 * 2;
  // 78 border characters and 24 sides make 102, so the UTF-8 stream is 204 bytes longer.
  EXPECT_EQ(utf8.size(), bytes.size() + 2 * box_characters);
  EXPECT_EQ(utf8.find('\x1b'), std::string::npos);
  EXPECT_NE(utf8.find("\r\n" + kIndent + "\u255A\u2550"), std::string::npos);
}

}  // namespace
}  // namespace cb
