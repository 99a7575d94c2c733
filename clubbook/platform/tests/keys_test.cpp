#include "clubbook/platform/keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "clubbook/platform/terminal_keys.h"

namespace cb {
namespace {

TEST(Keys, AltLettersUseThePcScanCodesInEitherCase) {
  struct Case {
    char letter;
    int code;
  } cases[] = {{'A', 0x1E00}, {'b', 0x3000}, {'C', 0x2E00}, {'d', 0x2000}, {'E', 0x1200},
               {'F', 0x2100}, {'h', 0x2300}, {'M', 0x3200}, {'R', 0x1300}, {'S', 0x1F00},
               {'t', 0x1400}, {'U', 0x1600}, {'x', 0x2D00}, {'Z', 0x2C00}};
  for (const Case& c : cases) EXPECT_EQ(key::alt(c.letter), c.code) << c.letter;
  EXPECT_EQ(key::alt('1'), 0);
}

TEST(Keys, NamesMakeFailuresReadable) {
  EXPECT_EQ(key_name(key::kCtrlHome), "Ctrl-Home");
  EXPECT_EQ(key_name(0x1E00), "Alt-A");
  EXPECT_EQ(key_name(0x4400), "F10");
  EXPECT_EQ(key_name(3), "Ctrl-C");
  EXPECT_EQ(key_name('x'), "'x'");
  EXPECT_EQ(key_name(0x1234), "0x1234");
}

TEST(TerminalKeys, EverySpellingOfTheExtendedKeysIsKnownOnce) {
  struct Case {
    std::string bytes;
    int code;
  } cases[] = {
      {"\033[A", key::kUp},          {"\033OA", key::kUp},        {"\033[1~", key::kHome},
      {"\033OH", key::kHome},        {"\033[4~", key::kEnd},      {"\033[8~", key::kEnd},
      {"\033[1;5H", key::kCtrlHome}, {"\033[7^", key::kCtrlHome}, {"\033[1;5F", key::kCtrlEnd},
      {"\033[Z", key::kShiftTab},    {"\033OP", key::kF1},        {"\033[[A", key::kF1},
      {"\033[11~", key::kF1},        {"\033[21~", key::kF10},     {"\033[3~", key::kDel},
      {"\033[6~", key::kPgDn}};
  std::set<std::string> seen;
  for (const KeySequence& s : key_sequences()) EXPECT_TRUE(seen.insert(s.bytes).second) << s.bytes;
  for (const Case& c : cases) {
    int found = 0;
    for (const KeySequence& s : key_sequences())
      if (c.bytes == s.bytes) found = s.bios_code;
    EXPECT_EQ(found, c.code) << key_name(c.code);
  }
}

TEST(TerminalKeys, BytesAndCursesCodes) {
  EXPECT_EQ(bios_code_of_byte('\r'), key::kEnter);
  EXPECT_EQ(bios_code_of_byte('\n'), key::kEnter);
  EXPECT_EQ(bios_code_of_byte(0x7F), key::kBackspace);
  EXPECT_EQ(bios_code_of_byte(0), 0);
  EXPECT_EQ(bios_code_of_byte(3), 3);
  EXPECT_EQ(bios_code_of_byte(26), 26);
  EXPECT_EQ(bios_code_after_escape('a'), 0x1E00);
  EXPECT_EQ(bios_code_after_escape('X'), 0x2D00);
  EXPECT_EQ(bios_code_after_escape('\t'), key::kShiftTab);
  EXPECT_EQ(bios_code_after_escape('1'), 0);
  EXPECT_EQ(bios_code_of_curses_key(KEY_F(10)), key::kF10);
  EXPECT_EQ(bios_code_of_curses_key(KEY_BTAB), key::kShiftTab);
  EXPECT_EQ(bios_code_of_curses_key(KEY_IC), key::kIns);
}

}  // namespace
}  // namespace cb
