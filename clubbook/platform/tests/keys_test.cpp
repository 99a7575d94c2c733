/*
 * Checks key codes against literal numbers. An Alt letter has a nonzero high byte over a zero low
 * byte, a Ctrl letter is a small plain number, and key_name turns both sorts into text, which the
 * Ctrl test also uses to label its failures.
 */
#include "clubbook/platform/keys.h"

#include <gtest/gtest.h>

#include <string>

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
  // Only the letter form is tested as having a code; a digit gives 0.
  EXPECT_EQ(key::alt('1'), 0);
}

TEST(Keys, CtrlLettersAreTheLettersPlacesInTheAlphabet) {
  struct Case {
    int code;
    int bios;
  } cases[] = {{key::kCtrlA, 1},  {key::kCtrlB, 2},  {key::kCtrlC, 3},  {key::kCtrlD, 4},
               {key::kCtrlE, 5},  {key::kCtrlF, 6},  {key::kCtrlG, 7},  {key::kBackspace, 8},
               {key::kTab, 9},    {key::kCtrlL, 12}, {key::kEnter, 13}, {key::kCtrlN, 14},
               {key::kCtrlQ, 17}, {key::kCtrlR, 18}, {key::kCtrlS, 19}, {key::kCtrlV, 22},
               {key::kCtrlW, 23}, {key::kCtrlX, 24}, {key::kCtrlY, 25}, {key::kCtrlZ, 26}};
  // Backspace, Tab and Enter belong in this list because they share the codes of Ctrl-H, Ctrl-I
  // and Ctrl-M: 8, 9 and 13.
  for (const Case& c : cases) EXPECT_EQ(c.code, c.bios) << key_name(c.code);
}

TEST(Keys, NamesMakeFailuresReadable) {
  EXPECT_EQ(key_name(key::kCtrlHome), "Ctrl-Home");
  EXPECT_EQ(key_name(0x1E00), "Alt-A");
  EXPECT_EQ(key_name(0x4400), "F10");
  EXPECT_EQ(key_name(3), "Ctrl-C");
  EXPECT_EQ(key_name('x'), "'x'");
  // A code without a name falls back to its hexadecimal value.
  EXPECT_EQ(key_name(0x1234), "0x1234");
}

}  // namespace
}  // namespace cb
