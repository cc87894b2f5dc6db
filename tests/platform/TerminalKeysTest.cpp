#include "platform/TerminalKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velm {
namespace {

std::string X(int scan) {
  return ExtendedKey(scan);
}

std::vector<RawInput> Chars(const std::u32string& s) {
  std::vector<RawInput> batch;
  for (char32_t c : s) batch.push_back(RawInput::Char(c));
  return batch;
}

std::vector<std::string> Decode(std::vector<RawInput> batch) {
  return DecodeInput(batch).keys;
}

TEST(TerminalKeysTest, ExtendedKeysStartWithARealZeroByte) {
  std::string up = X(72);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], 'H');
}

struct NamedKey {
  const char* curses;
  std::string key;
};

TEST(TerminalKeysTest, KeysCursesRecognises) {
  const NamedKey cases[] = {
      {"KEY_UP", X('H')},
      {"KEY_DOWN", X('P')},
      {"KEY_LEFT", X('K')},
      {"KEY_RIGHT", X('M')},
      {"KEY_HOME", X('G')},
      {"KEY_END", X('O')},
      {"KEY_PPAGE", X('I')},
      {"KEY_NPAGE", X('Q')},
      {"KEY_IC", X('R')},
      {"KEY_DC", X('S')},
      {"KEY_F(1)", X(59)},
      {"KEY_F(2)", X(60)},
      {"KEY_F(5)", X('?')},
      {"KEY_F(10)", X('D')},
      {"KEY_F(11)", X(133)},
      {"KEY_F(12)", X(134)},
      {"KEY_BTAB", X(15)},
      {"KEY_BACKSPACE", "\b"},
      {"KEY_ENTER", "\r"},
      {"KEY_A1", X('G')},
      {"KEY_C3", X('Q')},
      {"KEY_FIND", X('G')},
      {"KEY_SELECT", X('O')},
      {"KEY_SLEFT", X('K')},
      {"KEY_SR", X('H')},
      {"KEY_SDC", X('S')},
      // Modified function keys are other keys: never F1, F2 or F10.
      {"KEY_F(13)", X(84)},
      {"KEY_F(14)", X(85)},
      {"KEY_F(22)", X(93)},
      {"KEY_F(25)", X(94)},
      {"KEY_F(34)", X(103)},
      {"KEY_F(37)", X(94)},
      {"KEY_F(49)", X(104)},
      {"KEY_F(58)", X(113)},
      {"KEY_F(61)", X(104)},
      {"KEY_F(23)", X(135)},
      {"KEY_F(60)", X(140)},
      // Extended capabilities: the digit is the modifier.
      {"kUP5", X(141)},
      {"kDN5", X(145)},
      {"kLFT5", X(115)},
      {"kRIT5", X(116)},
      {"kHOM5", X(119)},
      {"kEND5", X(117)},
      {"kPRV5", X(132)},
      {"kNXT5", X(118)},
      {"kUP3", X(152)},
      {"kDC3", X(163)},
      {"kLFT2", X('K')},
      {"kRIT7", X(157)},
  };
  for (const NamedKey& c : cases) {
    EXPECT_EQ(Decode({RawInput::Key(c.curses)}), std::vector<std::string>{c.key}) << c.curses;
  }
}

TEST(TerminalKeysTest, UnknownKeysAndResizeGiveNoKey) {
  for (const char* name : {"KEY_MOUSE", "KEY_B2", "KEY_F(64)", "kUP9", "kFOO5", "", "KEY_F("}) {
    EXPECT_TRUE(Decode({RawInput::Key(name)}).empty()) << name;
  }
  DecodedInput in = DecodeInput({RawInput::Key("KEY_RESIZE"), RawInput::Char('a')});
  EXPECT_TRUE(in.resized);
  EXPECT_EQ(in.keys, std::vector<std::string>{"a"});
}

TEST(TerminalKeysTest, OrdinaryCharacters) {
  EXPECT_EQ(Decode(Chars(U"aZ 9~")), (std::vector<std::string>{"a", "Z", " ", "9", "~"}));
  // Enter arrives as CR or LF; Backspace as DEL or BS.
  EXPECT_EQ(Decode(Chars(U"\r\n\t\x7f\b")),
            (std::vector<std::string>{"\r", "\r", "\t", "\b", "\b"}));
  // Control keys are what the PC gives for them; a NUL is no key.
  EXPECT_EQ(Decode(Chars(std::u32string(U"\x01\x00\x1a", 3))),
            (std::vector<std::string>{"\x01", "\x1a"}));
}

TEST(TerminalKeysTest, CtrlCInterrupts) {
  DecodedInput in = DecodeInput(Chars(U"a\x03"));
  EXPECT_TRUE(in.interrupted);
  EXPECT_EQ(in.keys, std::vector<std::string>{"a"});
  EXPECT_FALSE(DecodeInput(Chars(U"a")).interrupted);
}

TEST(TerminalKeysTest, LettersOfTheCodePage) {
  // é, Ü, ñ, ½ become their code page bytes; the euro sign and a smiley
  // (a control byte's glyph) are no keys.
  EXPECT_EQ(Decode(Chars(U"\u00E9\u00DC\u00F1\u00BD\u20AC\u263A")),
            (std::vector<std::string>{"\x82", "\x9A", "\xA4", "\xAB"}));
}

TEST(TerminalKeysTest, AltDigitsStandForTheHotKeys) {
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"1")),
            std::vector<std::string>{X(59)});
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"2")),
            std::vector<std::string>{X(60)});
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"0")),
            std::vector<std::string>{X(68)});
  EXPECT_EQ(Decode(Chars(U"a\x1b"
                         U"1b")),
            (std::vector<std::string>{"a", X(59), "b"}));
}

TEST(TerminalKeysTest, EscIsNeverMergedWithTheNextKey) {
  EXPECT_EQ(Decode(Chars(U"\x1b")), std::vector<std::string>{"\x1b"});
  EXPECT_EQ(Decode(Chars(U"\x1by")), (std::vector<std::string>{"\x1b", "y"}));
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"3")),
            (std::vector<std::string>{"\x1b", "3"}));
  EXPECT_EQ(Decode(Chars(U"\x1b\x1b")), (std::vector<std::string>{"\x1b", "\x1b"}));
  // A digit after Esc in another batch is a digit.
  EXPECT_EQ(Decode(Chars(U"1")), std::vector<std::string>{"1"});
  // Esc and a key curses recognised stay two keys.
  EXPECT_EQ(Decode({RawInput::Char(27), RawInput::Key("KEY_UP")}),
            (std::vector<std::string>{"\x1b", X('H')}));
  // An unfinished sequence is Esc and its characters.
  EXPECT_EQ(Decode(Chars(U"\x1b[")), (std::vector<std::string>{"\x1b", "["}));
}

struct Sequence {
  std::u32string bytes;
  std::string key;
};

TEST(TerminalKeysTest, SequencesCursesDidNotKnow) {
  const Sequence cases[] = {
      {U"\x1b[A", X('H')},    {U"\x1bOB", X('P')},     {U"\x1b[1;5D", X(115)},
      {U"\x1b[1;3C", X(157)}, {U"\x1b[1;2H", X('G')},  {U"\x1b[F", X('O')},
      {U"\x1bOP", X(59)},     {U"\x1b[1;2P", X(84)},   {U"\x1b[1;5Q", X(95)},
      {U"\x1b[1;3S", X(107)}, {U"\x1b[15~", X('?')},   {U"\x1b[21~", X('D')},
      {U"\x1b[21;2~", X(93)}, {U"\x1b[17;3~", X(109)}, {U"\x1b[2~", X('R')},
      {U"\x1b[3;5~", X(147)}, {U"\x1b[5~", X('I')},    {U"\x1b[6~", X('Q')},
      {U"\x1b[1~", X('G')},   {U"\x1b[4~", X('O')},    {U"\x1b[Z", X(15)},
      {U"\x1b[11~", X(59)},   {U"\x1b[24~", X(134)},   {U"\x1bOM", "\r"},
  };
  for (const Sequence& c : cases) {
    EXPECT_EQ(Decode(Chars(c.bytes)), std::vector<std::string>{c.key})
        << std::string(c.bytes.begin() + 1, c.bytes.end());
  }
}

TEST(TerminalKeysTest, UnknownSequencesAreDroppedWhole) {
  EXPECT_EQ(Decode(Chars(U"\x1b[99~x")), std::vector<std::string>{"x"});
  EXPECT_EQ(Decode(Chars(U"\x1b[200~y")), std::vector<std::string>{"y"});
  EXPECT_EQ(Decode(Chars(U"\x1b[?1;2cz")), std::vector<std::string>{"z"});
}

}  // namespace
}  // namespace velm
