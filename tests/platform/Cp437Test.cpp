/*
 * Checks the conversions between code page 437 bytes, Unicode, UTF-8 and the plain characters used
 * where a terminal has no UTF-8. A table of known glyphs pins single values, then loops over the
 * byte range look for repeats, raw control characters and bytes that do not survive the way to
 * Unicode and back. The text tests build on that mapping, and no state passes from one test to the
 * next.
 */
#include "platform/pc/Cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace velm {
namespace {

// The byte is an int so that a failure message prints it as a number and not as a character.
struct Glyph {
  int byte;
  char32_t unicode;
};

TEST(Cp437Test, ShowsThePcGlyphs) {
  const Glyph cases[] = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},
      {8, U'\u25D8'},   {10, U'\u25D9'},  {13, U'\u266A'},  {15, U'\u263C'},  {16, U'\u25BA'},
      {19, U'\u203C'},  {20, U'\u00B6'},  {21, U'\u00A7'},  {24, U'\u2191'},  {27, U'\u2190'},
      {28, U'\u221F'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},
      {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'}, {154, U'\u00DC'}, {158, U'\u20A7'},
      {164, U'\u00F1'}, {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'},
      {191, U'\u2510'}, {192, U'\u2514'}, {196, U'\u2500'}, {197, U'\u253C'}, {200, U'\u255A'},
      {201, U'\u2554'}, {205, U'\u2550'}, {206, U'\u256C'}, {217, U'\u2518'}, {218, U'\u250C'},
      {219, U'\u2588'}, {223, U'\u2580'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {227, U'\u03C0'},
      {236, U'\u221E'}, {248, U'\u00B0'}, {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Glyph& g : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(g.byte)), g.unicode) << "byte " << g.byte;
  }
}

TEST(Cp437Test, EveryByteButTheBlanksHasItsOwnCharacter) {
  std::set<char32_t> seen;
  // Bytes 0 and 32 both show as a space, so both are left out; counting either would not tell a
  // real repeat from this one.
  for (int b = 1; b < 255; ++b) {
    if (b == 32) continue;
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b << " would reach the terminal raw";
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " repeats a character";
  }
}

TEST(Cp437Test, UnicodeMapsBackToTheByte) {
  // Byte 0 cannot make the round trip: it becomes a space, and a space maps back to 32.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << "byte " << b;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);  // beta typed for the sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);   // the euro sign is not in the code page
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), -1);
}

TEST(Cp437Test, ConvertsTextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("Caf\x82"), "Caf\xC3\xA9");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  // The explicit length keeps the zero byte in the string; from the bare literal the text would
  // end after its first byte.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01\x00\x7F", 3)), "\u263A \u2302");
  EXPECT_EQ(Cp437ToUtf8("\xFF"), "\u00A0");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Cp437Test, KeepsControlsForListings) {
  EXPECT_EQ(Cp437ToUtf8("Line\x81\r\n\f", Cp437Controls::kKeep), "Line\xC3\xBC\r\n\f");
  EXPECT_EQ(Cp437ToUtf8("\r\n", Cp437Controls::kGlyphs), "\u266A\u25D9");
}

TEST(Cp437Test, Utf8OfEveryLength) {
  std::string out;
  AppendUtf8(out, U'A');
  AppendUtf8(out, U'\u00E9');
  AppendUtf8(out, U'\u2554');
  AppendUtf8(out, U'\U0001F600');
  // The four characters take 1, 2, 3 and 4 bytes, ten in all.
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

TEST(Cp437Test, LineDrawingAndAsciiForATerminalWithoutUtf8) {
  // Double and single lines alike become the VT100 set's single ones.
  const std::pair<int, char> lines[] = {
      {0xC9, 'l'}, {0xDA, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xC4, 'q'},
      {0xBA, 'x'}, {0xB3, 'x'}, {0xCE, 'n'}, {0xC5, 'n'}, {0xCC, 't'}, {0xB9, 'u'}, {0xCB, 'w'},
      {0xCA, 'v'}, {0xD1, 'w'}, {0xB1, 'a'}, {0xDB, '0'}, {0x41, 0},   {0x82, 0},   {0xE1, 0},
  };
  // A result of 0 means the byte has no line-drawing letter, as for the letter A (0x41).
  for (auto [byte, letter] : lines)
    EXPECT_EQ(LineDrawingOf(static_cast<std::uint8_t>(byte)), letter) << byte;
  EXPECT_EQ(Cp437ToAscii("Bj\x94rk Caf\x82 \x80\xA4\x9C\x9D \xE1 \xC9\xCD\xBB\xBA\x18\x19\x01"),
            "Bjork Cafe CnLY B +-+|^vo");
  for (int b = 0; b < 256; ++b) {
    char c = AsciiStandIn(static_cast<std::uint8_t>(b));
    EXPECT_GE(c, 32) << b;
    EXPECT_LT(c, 127) << b;
  }
}

}  // namespace
}  // namespace velm
