#include "userguide/key_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb {
namespace {

// Bytes as a terminal sends them; '|' stands for a pause between keys.
class TypedBytes : public ByteSource {
 public:
  explicit TypedBytes(std::string typed) : typed_(typed.begin(), typed.end()) {}

  std::optional<unsigned char> next() override {
    while (!typed_.empty() && typed_.front() == '|') typed_.pop_front();
    if (typed_.empty()) return std::nullopt;
    return take();
  }
  std::optional<unsigned char> next_soon() override {
    if (typed_.empty() || typed_.front() == '|') return std::nullopt;
    return take();
  }

 private:
  unsigned char take() {
    unsigned char byte = static_cast<unsigned char>(typed_.front());
    typed_.pop_front();
    return byte;
  }
  std::deque<char> typed_;
};

std::vector<int> presses(const std::string& typed) {
  TypedBytes bytes(typed);
  KeyReader reader(bytes);
  std::vector<int> codes;
  while (std::optional<KeyPress> press = reader.read()) codes.push_back(press->code);
  return codes;
}

constexpr int kSecond = kSequenceKeyBase;

struct KeyCase {
  const char* name;
  std::string typed;
  std::vector<int> codes;
};

class KeyReaderCases : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyReaderCases, GivesThePresses) {
  EXPECT_EQ(presses(GetParam().typed), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReaderCases,
    testing::Values(KeyCase{"characters", "aY 1", {'a', 'Y', ' ', '1'}},
                    KeyCase{"return_and_backspace", "\r\x7f", {'\r', 0x7f}},
                    KeyCase{"esc_alone", "\x1b|x", {kEsc, 'x'}},
                    KeyCase{"cursor_key_is_two_presses", "\x1b[Ab", {0, kSecond + 'A', 'b'}},
                    KeyCase{"application_mode_cursor_key", "\x1bOB", {0, kSecond + 'B'}},
                    KeyCase{"function_key_ss3", "\x1bOP", {0, kSecond + 'P'}},
                    KeyCase{"tilde_key_with_parameters", "\x1b[15;5~q", {0, kSecond + '~', 'q'}},
                    KeyCase{"linux_console_function_key", "\x1b[[Az", {0, kSecond + 'A', 'z'}},
                    KeyCase{"alt_letter", "\x1bx", {0, kSecond + 'x'}},
                    KeyCase{
                        "two_cursor_keys", "\x1b[A\x1b[B", {0, kSecond + 'A', 0, kSecond + 'B'}},
                    KeyCase{"utf8_character_is_one_press", "\xc3\xa9y", {0xc3, 'y'}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyReader, EchoTextIsTheWholeCharacter) {
  TypedBytes bytes("\xc3\xa9y\x1b[A\x07");
  KeyReader reader(bytes);
  EXPECT_EQ(reader.read()->text, "\xc3\xa9");
  EXPECT_EQ(reader.read()->text, "y");
  EXPECT_EQ(reader.read()->text, "");  // both halves of a cursor key echo nothing
  EXPECT_EQ(reader.read()->text, "");
  EXPECT_EQ(reader.read()->text, "");  // nor does a control character
  EXPECT_FALSE(reader.read().has_value());
}

TEST(KeyReader, SecondPressComesWithoutReadingTheKeyboard) {
  TypedBytes bytes("\x1b[D");
  KeyReader reader(bytes);
  EXPECT_EQ(reader.read()->code, 0);
  // Nothing is left to read: the second press is the one already received.
  EXPECT_EQ(reader.read()->code, kSecond + 'D');
  EXPECT_FALSE(reader.read().has_value());
}

}  // namespace
}  // namespace cb
