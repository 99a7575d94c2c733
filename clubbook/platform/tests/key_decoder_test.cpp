/*
 * Feeds timed bytes to the key decoder without a terminal and compares the keys that come out.
 * Most tests are tables: burst turns a typed string into bytes with gaps, decode_keys decodes them
 * with the default escape delay, and names turns both key lists into text for the comparison. The
 * last two tests go below that, to decode_key on a single buffer and to explicit gaps and delays.
 * Refused input shows up as a bell among the keys, so the tables also pin down where decoding
 * resumes.
 */
#include "clubbook/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubbook/platform/keys.h"

namespace cb {
namespace {

constexpr int kBell = kRefusedKey;
constexpr int kPause = 1000;  // milliseconds: longer than any escape delay

// Bytes typed in one burst; '|' stands for a pause before the next byte.
std::vector<TypedByte> burst(const std::string& typed) {
  std::vector<TypedByte> bytes;
  int gap = 0;
  for (char c : typed) {
    // A pause is no byte of its own but the gap stored with the byte after it, so a '|' at the end
    // of a string has no effect, and no table can type the character itself.
    if (c == '|') {
      gap = kPause;
      continue;
    }
    bytes.push_back({static_cast<std::uint8_t>(c), gap});
    gap = 0;
  }
  return bytes;
}

std::string names(const std::vector<int>& keys) {
  std::string out;
  // The refusal code gets its own word here instead of going through key_name; a failed case then
  // prints as readable words, such as "bell x".
  for (int k : keys) out += (k == kBell ? std::string("bell") : key_name(k)) + " ";
  return out;
}

struct KeyCase {
  const char* what;
  std::string typed;
  std::vector<int> keys;
};

void expect_keys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    // Each case is decoded from scratch, so bytes left unfinished by one cannot reach the next.
    std::vector<int> got = decode_keys(burst(c.typed), kDefaultEscapeDelayMs);
    EXPECT_EQ(names(got), names(c.keys)) << c.what;
  }
}

// The sequences in a case follow one another without a pause, so the decoder must also find where
// each one ends: a byte too many or too few would spoil the next key.
TEST(KeyDecoder, EveryTerminalsSpellingOfTheExtendedKeys) {
  expect_keys({
      {"arrows, normal mode",
       "\033[A\033[B\033[C\033[D",
       {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"arrows, application mode",
       "\033OA\033OB\033OC\033OD",
       {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"Home: xterm, application, tmux and console, rxvt",
       "\033[H\033OH\033[1~\033[7~",
       {key::kHome, key::kHome, key::kHome, key::kHome}},
      {"End: xterm, application, tmux and console, rxvt",
       "\033[F\033OF\033[4~\033[8~",
       {key::kEnd, key::kEnd, key::kEnd, key::kEnd}},
      {"PgUp PgDn Ins Del",
       "\033[5~\033[6~\033[2~\033[3~",
       {key::kPgUp, key::kPgDn, key::kIns, key::kDel}},
      {"Ctrl-Home and Ctrl-End: xterm, rxvt",
       "\033[1;5H\033[7^\033[1;5F\033[8^",
       {key::kCtrlHome, key::kCtrlHome, key::kCtrlEnd, key::kCtrlEnd}},
      {"Shift-Tab: xterm, the console's ESC TAB", "\033[Z\033\t", {key::kShiftTab, key::kShiftTab}},
      {"F1-F4: xterm", "\033OP\033OQ\033OR\033OS", {key::f(1), key::f(2), key::f(3), key::f(4)}},
      {"F1-F5: the console",
       "\033[[A\033[[B\033[[C\033[[D\033[[E",
       {key::f(1), key::f(2), key::f(3), key::f(4), key::f(5)}},
      {"F1-F5: rxvt and PuTTY",
       "\033[11~\033[12~\033[13~\033[14~\033[15~",
       {key::f(1), key::f(2), key::f(3), key::f(4), key::f(5)}},
      {"F6-F10, no 16 and no 22",
       "\033[17~\033[18~\033[19~\033[20~\033[21~",
       {key::f(6), key::f(7), key::f(8), key::f(9), key::f(10)}},
      {"bare CSI P..S read as xterm's F1-F4", "\033[P\033[S", {key::f(1), key::f(4)}},
      {"Ctrl with arrows and pages: xterm",
       "\033[1;5D\033[1;5C\033[5;5~\033[6;5~",
       {key::kCtrlLeft, key::kCtrlRight, key::kCtrlPgUp, key::kCtrlPgDn}},
      {"Ctrl with arrows and pages: rxvt",
       "\033Od\033Oc\033[5^\033[6^",
       {key::kCtrlLeft, key::kCtrlRight, key::kCtrlPgUp, key::kCtrlPgDn}},
      {"rxvt Shift and Ctrl-Shift forms",
       "\033[7$\033[7@\033[2$\033[a",
       {key::kHome, key::kCtrlHome, key::kIns, key::kUp}},
  });
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. So 6 is Ctrl and Shift and
// gives Ctrl-Home, while 7 is Alt and Ctrl and gives the Alt code 0x9700.
TEST(KeyDecoder, ModifierParametersFollowThePcKeyboard) {
  // Shift leaves a grey key as it is; Alt wins over Ctrl, Ctrl over Shift.
  expect_keys({
      {"Home with modifiers 1 to 8",
       "\033[1;1H\033[1;2H\033[1;3H\033[1;4H\033[1;5H\033[1;6H",
       {key::kHome, key::kHome, 0x9700, 0x9700, key::kCtrlHome, key::kCtrlHome}},
      {"Home with Alt and Ctrl", "\033[1;7H\033[1;8H", {0x9700, 0x9700}},
      {"empty first parameter", "\033[;5H", {key::kCtrlHome}},
      {"tilde keys with modifiers", "\033[3;5~\033[2;3~\033[6;2~", {0x9300, 0xA200, key::kPgDn}},
      {"function keys with modifiers", "\033[1;2P\033[15;5~\033[21;3~", {0x5400, 0x6200, 0x7100}},
      {"old SS3 modifier form", "\033O5P\033O2Q", {0x5E00, 0x5500}},
      {"Ctrl-Up and Ctrl-Down", "\033[1;5A\033[1;5B", {0x8D00, 0x9100}},
      {"F11 and F12 (the console's Shift-F1 and Shift-F2)", "\033[23~\033[24~", {0x8500, 0x8600}},
  });
}

// ESC starts both Alt keys and sequences, and ESC O is Alt-O as well as the start of ESC O P, so
// what follows decides. A pause, or a byte that cannot continue, ends the key, and that next byte
// is still read as a key of its own. The NUL case passes its length because a plain C string would
// stop at the NUL.
TEST(KeyDecoder, PlainBytesAltAndEsc) {
  expect_keys({
      {"characters", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
      {"Enter is CR or LF, Backspace DEL or BS, Tab",
       "\r\n\x7f\b\t",
       {key::kEnter, key::kEnter, key::kBackspace, key::kBackspace, key::kTab}},
      {"Ctrl letters are their control bytes",
       "\x01\x03\x11\x13\x16\x17\x19\x1a",
       {1, key::kCtrlC, key::kCtrlQ, key::kCtrlS, key::kCtrlV, key::kCtrlW, key::kCtrlY,
        key::kCtrlZ}},
      {"NUL (Ctrl-Space) is dropped", std::string("a\0b", 3), {'a', 'b'}},
      {"Alt letters in either case",
       "\033a\033B\033c\033d\033e\033f\033h\033m\033r\033s\033t\033u\033X\033z",
       {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2300, 0x3200, 0x1300, 0x1F00, 0x1400,
        0x1600, 0x2D00, 0x2C00}},
      {"Alt-Backspace", "\033\x7f", {0x0E00}},
      {"Esc alone", "\033", {key::kEsc}},
      {"Esc, a pause, a letter: two keys", "\033|a", {key::kEsc, 'a'}},
      {"two quick Escs are two Escs", "\033\033", {key::kEsc, key::kEsc}},
      {"Esc then a sequence", "\033\033[A", {key::kEsc, key::kUp}},
      {"Esc then a key Alt has no code for",
       "\0331\033\r",
       {key::kEsc, '1', key::kEsc, key::kEnter}},
      {"ESC O then a pause is Alt-O", "\033O|x", {key::alt('O'), 'x'}},
      {"ESC O then a control byte is Alt-O and that key", "\033O\r", {key::alt('O'), key::kEnter}},
      {"application keypad", "\033Op\033Oy\033Ok\033OM", {'0', '9', '+', key::kEnter}},
      {"keys right behind a sequence", "\033[1;5Hx\033[Bq", {key::kCtrlHome, 'x', key::kDown, 'q'}},
  });
}

// One refusal must cover a whole sequence, or its tail would be typed into a field as text. The
// three bytes after ESC [ M are taken whatever they are, so ESC [ A there is not Up. In the
// endless case, 64 bytes are ESC, [ and 62 of the 70 ones, which leaves eight ones, the tilde and
// x as keys.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWholeWithTheBell) {
  expect_keys({
      {"focus in and out", "a\033[Ib\033[Oc", {'a', kBell, 'b', kBell, 'c'}},
      {"mouse report, three raw bytes", "\033[M !!x", {kBell, 'x'}},
      {"mouse report whose bytes look like keys", "\033[M\033[Ax", {kBell, 'x'}},
      {"SGR mouse press and release", "\033[<0;10;5M\033[<0;10;5mx", {kBell, kBell, 'x'}},
      {"unusual function keys", "\033[25~\033[34~\033[200~x", {kBell, kBell, kBell, 'x'}},
      {"unknown final and modifier", "\033[1;5X\033[1;99H\033[9;5~", {kBell, kBell, kBell}},
      {"a reply with a private marker", "\033[?1;2cx", {kBell, 'x'}},
      {"intermediates", "\033[0 qx\033[?1$yz", {kBell, 'x', kBell, 'z'}},
      {"too many parameters", "\033[1;2;3;4;5~x", {kBell, 'x'}},
      {"unknown SS3 and console finals", "\033Oz\033[[Z", {kBell, kBell}},
      {"CSI cut by a pause", "\033[|A", {kBell, 'A'}},
      {"CSI cut inside its parameters", "\033[1;|5H", {kBell, '5', 'H'}},
      {"CSI cut by the next key's ESC", "\033[1\033[A", {kBell, key::kUp}},
      {"CSI cut by a control byte", "\033[1\r", {kBell, key::kEnter}},
      {"mouse report cut by a pause", "\033[M !|x", {kBell, 'x'}},
      // Pending input stays bounded: 64 bytes of a sequence with no end are refused.
      {"a sequence without end",
       "\033[" + std::string(70, '1') + "~x",
       {kBell, '1', '1', '1', '1', '1', '1', '1', '1', '~', 'x'}},
  });
}

// A cut but valid start such as E2 82 costs one bell, while the five bytes C0 80 ED A0 80 can
// start nothing valid and cost one each. The literals are split because a hex escape takes in
// every hex digit behind it: B, C, D and a would become part of the byte.
TEST(KeyDecoder, BytesThatAreNotUtf8AreRefusedAndTheRestRead) {
  expect_keys({
      {"a lone 0xFF",
       "A\xff"
       "BCD",
       {'A', kBell, 'B', 'C', 'D'}},
      {"a lone lead 0xC3",
       "A\xc3"
       "BCD",
       {'A', kBell, 'B', 'C', 'D'}},
      {"a lone continuation 0x80",
       "A\x80"
       "B",
       {'A', kBell, 'B'}},
      {"a cut three-byte sequence E2 82",
       "\xe2\x82"
       "BC",
       {kBell, 'B', 'C'}},
      {"a lead at the end of the input", "A\xe2", {'A', kBell}},
      {"overlong and surrogate forms", "\xc0\x80\xed\xa0\x80", {kBell, kBell, kBell, kBell, kBell}},
      {"UTF-8 characters become their CP437 byte",
       "\xc3\xa9\xc3\xbc\xe2\x96\x88",
       {0x82, 0x81, 0xDB}},
      {"a character CP437 lacks is refused whole",
       "\xe2\x82\xac"
       "a",
       {kBell, 'a'}},
      {"a lead cut by ESC", "\xc3\033[A", {kBell, key::kUp}},
      {"a four-byte character", "\xf0\x9f\x98\x80z", {kBell, 'z'}},
  });
}

TEST(KeyDecoder, AKeyWaitsForTheRestOfItsBytesUntilThePause) {
  struct Case {
    std::string bytes;
    DecodedKind kind;
  } cases[] = {
      {"\033", DecodedKind::kIncomplete},     {"\033[", DecodedKind::kIncomplete},
      {"\033[1;5", DecodedKind::kIncomplete}, {"\033O", DecodedKind::kIncomplete},
      {"\033[M !", DecodedKind::kIncomplete}, {"\xe2\x82", DecodedKind::kIncomplete},
      {"\033[[", DecodedKind::kIncomplete},   {"\033[A", DecodedKind::kKey},
      {"\xff", DecodedKind::kRefused},        {std::string(1, '\0'), DecodedKind::kDropped}};
  // The same bytes are decoded twice: first as if more may come, then as if the pause has passed.
  // After the pause an answer is due, and it must use up at least one byte, because
  // TerminalInput::next removes that length from its buffer and would otherwise meet the same
  // bytes again.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    DecodedKey waiting = decode_key(bytes, false);
    EXPECT_EQ(waiting.kind, c.kind) << names({waiting.code});
    DecodedKey paused = decode_key(bytes, true);
    EXPECT_NE(paused.kind, DecodedKind::kIncomplete);
    EXPECT_GE(paused.length, 1u);
  }
}

TEST(KeyDecoder, TheEscapeDelayDecidesWhatAPauseIs) {
  std::vector<TypedByte> typed = {{0x1B, 0}, {'a', 40}};
  // The 40 ms gap is longer than a delay of 25, so Esc stands alone, and shorter than 50, so the
  // two bytes make Alt-A.
  EXPECT_EQ(decode_keys(typed, 25), (std::vector<int>{key::kEsc, 'a'}));
  EXPECT_EQ(decode_keys(typed, 50), (std::vector<int>{key::alt('a')}));
  // A missing, non-numeric or negative setting gives the default; 0 is a valid delay and is kept.
  EXPECT_EQ(escape_delay_from(nullptr), kDefaultEscapeDelayMs);
  EXPECT_EQ(escape_delay_from("100"), 100);
  EXPECT_EQ(escape_delay_from("0"), 0);
  EXPECT_EQ(escape_delay_from("fast"), kDefaultEscapeDelayMs);
  EXPECT_EQ(escape_delay_from("-5"), kDefaultEscapeDelayMs);
}

}  // namespace
}  // namespace cb
