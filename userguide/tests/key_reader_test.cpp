/*
 * Feeds typed byte strings to KeyReader and compares the key presses that come out with the
 * expected ones. TypedBytes plays the terminal: the reader pulls bytes from it, with or without
 * waiting, and reports rejected input through refuse(). The presses() helper reads until the input
 * is used up and gathers codes and bells in one list, so a table case checks their order as well
 * as their values. Two separate tests check the echo text and the second half of a two-press key.
 */
#include "userguide/key_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb {
namespace {

// Negative, so it cannot be taken for a byte value from 0 to 255 in an expected list.
constexpr int kBell = -1;

// Bytes as a terminal sends them; '|' stands for a pause between keys. Bells rung go to the
// log, if one is given.
class TypedBytes : public ByteSource {
 public:
  explicit TypedBytes(std::string typed, std::vector<int>* log = nullptr)
      : typed_(typed.begin(), typed.end()), log_(log) {}

  // Stands for a wait of any length: leading '|' marks are dropped, and only the end of the string
  // gives no byte.
  std::optional<unsigned char> next() override {
    while (!typed_.empty() && typed_.front() == '|') typed_.pop_front();
    if (typed_.empty()) return std::nullopt;
    return take();
  }
  // Stops at a '|' but leaves it in place for next() to drop. In "\x1b|x" no byte follows Esc in
  // time, so Esc stands alone and x is a press of its own.
  std::optional<unsigned char> next_soon() override {
    if (typed_.empty() || typed_.front() == '|') return std::nullopt;
    return take();
  }
  void refuse() override {
    if (log_) log_->push_back(kBell);
  }

 private:
  // Needs a non-empty queue, which both callers check first. The cast keeps bytes such as 0xc3
  // positive where char is signed.
  unsigned char take() {
    unsigned char byte = static_cast<unsigned char>(typed_.front());
    typed_.pop_front();
    return byte;
  }
  std::deque<char> typed_;
  // Borrowed from the caller; null when bells are not recorded.
  std::vector<int>* log_;
};

std::vector<int> presses(const std::string& typed) {
  std::vector<int> codes;
  TypedBytes bytes(typed, &codes);
  KeyReader reader(bytes);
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

// The second press of an extended key is its PC scan code.
constexpr int kUp = kSecond + 0x48;
constexpr int kDown = kSecond + 0x50;
constexpr int kHome = kSecond + 0x47;
constexpr int kEnd = kSecond + 0x4F;
constexpr int kF1 = kSecond + 0x3B;

// In "sequence_without_end" Esc, '[' and 62 of the 70 digits, 64 bytes in all, go with one bell,
// and the 8 digits left over come out as characters. Strings such as "A\xff" "BCD" are split
// because the hex escape would otherwise take in B, C and D as more digits. The NUL case passes
// its length, 3, since the string would end at the NUL without it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReaderCases,
    testing::Values(
        KeyCase{"characters", "aY 1", {'a', 'Y', ' ', '1'}},
        KeyCase{"return_and_backspace", "\r\x7f", {'\r', 0x7f}},
        KeyCase{"esc_alone", "\x1b|x", {kEsc, 'x'}},
        KeyCase{"two_quick_escs", "\x1b\x1b", {kEsc, kEsc}},
        KeyCase{"cursor_key_is_two_presses", "\x1b[Ab", {0, kUp, 'b'}},
        KeyCase{"application_mode_cursor_key", "\x1bOB", {0, kDown}},
        KeyCase{"function_key_ss3", "\x1bOP", {0, kF1}},
        KeyCase{"tilde_key_with_parameters", "\x1b[15;5~q", {0, kSecond + 0x3F, 'q'}},
        KeyCase{"linux_console_function_key", "\x1b[[Az", {0, kF1, 'z'}},
        KeyCase{"alt_letter", "\x1bx", {0, kSecond + 0x2D}},
        KeyCase{"two_cursor_keys", "\x1b[A\x1b[B", {0, kUp, 0, kDown}},
        KeyCase{"home_and_end_are_told_apart", "\x1b[1~\x1b[4~", {0, kHome, 0, kEnd}},
        KeyCase{"home_and_end_of_every_terminal",
                "\x1b[H\x1bOH\x1b[7~\x1b[F\x1bOF\x1b[8~",
                {0, kHome, 0, kHome, 0, kHome, 0, kEnd, 0, kEnd, 0, kEnd}},
        KeyCase{
            "modified_keys", "\x1b[1;5H\x1b[7^\x1b[5;5~", {0, kHome, 0, kHome, 0, kSecond + 0x49}},
        KeyCase{"shift_tab", "\x1b[Z\x1b\t", {0, kSecond + 0x0F, 0, kSecond + 0x0F}},
        KeyCase{"rxvt_shift_key", "\x1b[8$x", {0, kEnd, 'x'}},
        KeyCase{"focus_reports_ring_the_bell", "a\x1b[Ib\x1b[Oc", {'a', kBell, 'b', kBell, 'c'}},
        KeyCase{"mouse_reports_ring_the_bell", "\x1b[M !!\x1b[<0;3;4mx", {kBell, kBell, 'x'}},
        KeyCase{"unknown_function_key", "\x1b[29~\x1b[1;5Xy", {kBell, kBell, 'y'}},
        KeyCase{"sequence_cut_by_a_pause", "\x1b[1|~", {kBell, '~'}},
        KeyCase{"sequence_without_end",
                "\x1b[" + std::string(70, '1') + "~x",
                {kBell, '1', '1', '1', '1', '1', '1', '1', '1', '~', 'x'}},
        KeyCase{"not_utf8_byte_is_refused",
                "A\xff"
                "BCD",
                {'A', kBell, 'B', 'C', 'D'}},
        KeyCase{"cut_utf8_sequence_is_refused",
                "\xe2\x82"
                "C\x80",
                {kBell, 'C', kBell}},
        KeyCase{"nul_is_dropped", std::string("a\0b", 3), {'a', 'b'}},
        KeyCase{"keypad_in_application_mode", "\x1bOp\x1bOM", {'0', '\r'}},
        KeyCase{"utf8_character_is_one_press", "\xc3\xa9y", {0xc3, 'y'}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyReader, EchoTextIsTheWholeCharacter) {
  TypedBytes bytes("\xc3\xa9y\x1b[A\x07");
  KeyReader reader(bytes);
  // Both bytes of the character come back in one text. If the reader split them, the next read
  // would give the second byte instead of y.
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
  EXPECT_EQ(reader.read()->code, kSecond + 0x4B);  // Left's scan code
  EXPECT_FALSE(reader.read().has_value());
}

}  // namespace
}  // namespace cb
