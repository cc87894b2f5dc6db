#include "platform/terminal/TerminalKeys.h"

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

// The keys of a batch; any other event shows as "<paste ...>", "<mouse>",
// "<untypable>" or "<resize>".
std::string Shown(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::kKey:
      return e.key;
    case InputKind::kPaste:
      return "<paste" + std::string(e.paste.skipped ? "!" : "") + " " + e.paste.text + ">";
    case InputKind::kMouse:
      return "<mouse>";
    case InputKind::kUntypable:
      return "<untypable>";
    case InputKind::kResize:
      return "<resize>";
  }
  return "?";
}

std::vector<std::string> Shown(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& e : events) out.push_back(Shown(e));
  return out;
}

std::vector<std::string> Decode(std::vector<RawInput> batch) {
  return Shown(DecodeInput(batch).events);
}

const std::string kUntypable = "<untypable>";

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
  for (const char* name : {"KEY_MOUSE", "KEY_F(64)", "kUP9", "kFOO5", "", "KEY_F("}) {
    EXPECT_TRUE(Decode({RawInput::Key(name)}).empty()) << name;
  }
  DecodedInput in = DecodeInput({RawInput::Key("KEY_RESIZE"), RawInput::Char('a')});
  EXPECT_TRUE(in.resized);
  EXPECT_EQ(Shown(in.events), std::vector<std::string>{"a"});
}

TEST(TerminalKeysTest, OrdinaryCharacters) {
  EXPECT_EQ(Decode(Chars(U"aZ 9~")), (std::vector<std::string>{"a", "Z", " ", "9", "~"}));
  // Enter arrives as CR or LF; Backspace as DEL or BS.
  EXPECT_EQ(Decode(Chars(U"\r\n\t\x7f\b")),
            (std::vector<std::string>{"\r", "\r", "\t", "\b", "\b"}));
  // Control keys are what the PC gives for them; a NUL is no key.
  EXPECT_EQ(Decode(Chars(std::u32string(U"\x01\x00\x1c", 3))),
            (std::vector<std::string>{"\x01", "\x1c"}));
}

TEST(TerminalKeysTest, CtrlCIsEscCtrlLAndCtrlZAreForTheConsole) {
  DecodedInput in = DecodeInput(Chars(U"a\x03"));
  EXPECT_EQ(Shown(in.events), (std::vector<std::string>{"a", "\x1b"}));
  // Ctrl+C then a digit is no Alt+digit.
  EXPECT_EQ(Decode(Chars(U"\x03"
                         U"1")),
            (std::vector<std::string>{"\x1b", "1"}));
  in = DecodeInput(Chars(U"\x0c"));
  EXPECT_TRUE(in.redraw);
  EXPECT_FALSE(in.suspend);
  EXPECT_TRUE(in.events.empty());
  in =
      DecodeInput(Chars(U"\x1a"
                        U"b"));
  EXPECT_TRUE(in.suspend);
  EXPECT_EQ(Shown(in.events), std::vector<std::string>{"b"});
}

TEST(TerminalKeysTest, LettersOfTheCodePage) {
  // é, Ü, ñ, ½, ö, ó, ç, æ, ß, £, ¥, µ, ø become their code page bytes; the
  // euro sign, an emoji and a smiley (a control byte's glyph) are characters
  // the PC cannot type, refused where they arrive.
  EXPECT_EQ(Decode(Chars(U"\u00E9\u00DC\u00F1\u00BD\u00F6\u00F3\u00E7\u00E6\u00DF\u00A3\u00A5"
                         U"\u00B5\u00F8")),
            (std::vector<std::string>{"\x82", "\x9A", "\xA4", "\xAB", "\x94", "\xA2", "\x87",
                                      "\x91", "\xE1", "\x9C", "\x9D", "\xE6", "\xED"}));
  EXPECT_EQ(Decode(Chars(U"\u20AC\U0001F600\u263A")),
            (std::vector<std::string>{kUntypable, kUntypable, kUntypable}));
}

TEST(TerminalKeysTest, ALetterThePcLacksIsTypedAsItsPlainLatinForm) {
  struct Case {
    std::u32string typed;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {U"Dvo\u0159\u00E1k", {"D", "v", "o", "r", "\xA0", "k"}},  // ř as r, á its own byte
      {U"\u2019\u201C\u201D\u2013", {"'", "\"", "\"", "-"}},
      {U"\u00F0", {"d"}},
      {U"\u0153", {"o", "e"}},  // a form of two letters is both
      {U"a\U0001F3B5b", {"a", kUntypable, "b"}},
      // Chinese, Japanese and Korean letters have no plain form of their
      // own, whatever the import makes of them: the field refuses them.
      {U"x\u4E2D\u3042\u30AB\uD55Cy", {"x", kUntypable, kUntypable, kUntypable, kUntypable, "y"}},
      {U"\u0416", {"Z"}},  // a Cyrillic letter has one (Ž, plain)
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(Chars(c.typed)), c.keys);
}

TEST(TerminalKeysTest, AltDigitsStandForTheHotKeys) {
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"1")),
            std::vector<std::string>{X(59)});
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"2")),
            std::vector<std::string>{X(60)});
  EXPECT_EQ(Decode(Chars(U"\x1b"
                         U"3")),
            std::vector<std::string>{X(61)});  // F3: the disc in the record form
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
                         U"4")),
            (std::vector<std::string>{"\x1b", "4"}));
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
      {U"\x1b[A", X('H')},
      {U"\x1bOB", X('P')},
      {U"\x1b[1;5D", X(115)},
      {U"\x1b[1;3C", X(157)},
      {U"\x1b[1;2H", X('G')},
      {U"\x1b[F", X('O')},
      {U"\x1bOP", X(59)},
      {U"\x1b[1;2P", X(84)},
      {U"\x1b[1;5Q", X(95)},
      {U"\x1b[1;3S", X(107)},
      {U"\x1b[15~", X('?')},
      {U"\x1b[21~", X('D')},
      {U"\x1b[21;2~", X(93)},
      {U"\x1b[17;3~", X(109)},
      {U"\x1b[2~", X('R')},
      {U"\x1b[3;5~", X(147)},
      {U"\x1b[5~", X('I')},
      {U"\x1b[6~", X('Q')},
      {U"\x1b[1~", X('G')},
      {U"\x1b[4~", X('O')},
      {U"\x1b[Z", X(15)},
      {U"\x1b[11~", X(59)},
      {U"\x1b[24~", X(134)},
      {U"\x1bOM", "\r"},
      // The Linux console's F1-F5, whatever TERM says.
      {U"\x1b[[A", X(59)},
      {U"\x1b[[B", X(60)},
      {U"\x1b[[E", X('?')},
      // rxvt: Shift and Ctrl with the arrows, $ Shift, ^ Ctrl, @ both.
      {U"\x1b[a", X('H')},
      {U"\x1bOd", X(115)},
      {U"\x1bOa", X(141)},
      {U"\x1b[2^", X(146)},
      {U"\x1b[5$", X('I')},
      {U"\x1b[11^", X(94)},
      {U"\x1b[3@", X(147)},
      {U"\x1b[7~", X('G')},
      {U"\x1b[8~", X('O')},
  };
  for (const Sequence& c : cases) {
    EXPECT_EQ(Decode(Chars(c.bytes)), std::vector<std::string>{c.key})
        << std::string(c.bytes.begin() + 1, c.bytes.end());
  }
}

TEST(TerminalKeysTest, UnknownSequencesAreDroppedWhole) {
  EXPECT_EQ(Decode(Chars(U"\x1b[99~x")), std::vector<std::string>{"x"});
  EXPECT_EQ(Decode(Chars(U"\x1b[202~y")), std::vector<std::string>{"y"});
  EXPECT_EQ(Decode(Chars(U"\x1b[?1;2cz")), std::vector<std::string>{"z"});
}

TEST(TerminalKeysTest, TheKeypadInApplicationModeTypesItsCharacters) {
  const Sequence cases[] = {
      {U"\x1bOp", "0"}, {U"\x1bOq", "1"}, {U"\x1bOs", "3"}, {U"\x1bOu", "5"},  {U"\x1bOw", "7"},
      {U"\x1bOy", "9"}, {U"\x1bOn", "."}, {U"\x1bOk", "+"}, {U"\x1bOm", "-"},  {U"\x1bOj", "*"},
      {U"\x1bOo", "/"}, {U"\x1bOl", ","}, {U"\x1bOX", "="}, {U"\x1bOM", "\r"},
  };
  for (const Sequence& c : cases) {
    EXPECT_EQ(Decode(Chars(c.bytes)), std::vector<std::string>{c.key})
        << std::string(c.bytes.begin() + 1, c.bytes.end());
  }
  // And by the names curses gives them, never as Home, End, PgUp or PgDn.
  const NamedKey named[] = {{"KEY_A1", "7"}, {"KEY_A3", "9"}, {"KEY_B2", "5"}, {"KEY_C1", "1"},
                            {"KEY_C3", "3"}, {"ka2", "8"},    {"kb1", "4"},    {"kb3", "6"},
                            {"kc2", "2"},    {"kpZRO", "0"},  {"kpDOT", "."},  {"kpADD", "+"},
                            {"kpSUB", "-"},  {"kpMUL", "*"},  {"kpDIV", "/"},  {"KEY_ENTER", "\r"}};
  for (const NamedKey& c : named) {
    EXPECT_EQ(Decode({RawInput::Key(c.curses)}), std::vector<std::string>{c.key}) << c.curses;
  }
}

std::string Paste(const std::string& text, bool skipped = false) {
  return Shown(InputEvent::Paste({skipped, text}));
}

TEST(TerminalKeysTest, ABracketedPasteIsOneKeyOfText) {
  // Line ends (CR, LF, CR LF) become 13, tabs stay 9; Esc, Enter or a
  // function key's sequence inside are text or left out, never keys.
  EXPECT_EQ(Decode(Chars(U"a\x1b[200~J\u00F3ga\r\nMiles\nDavis\tX\x1b[201~b")),
            (std::vector<std::string>{"a", Paste("J\xA2ga\rMiles\rDavis\tX"), "b"}));
  // Characters without a code page 437 form are left out, and said to be;
  // one with a plain-Latin form is that.
  EXPECT_EQ(Decode(Chars(U"\x1b[200~Gu\U0001F600mund\x1bOP\x1b[201~")),
            (std::vector<std::string>{Paste("GumundOP", true)}));
  EXPECT_EQ(Decode(Chars(U"\x1b[200~Gu\u00F0mundsd\u00F3ttir \u2013 Dvo\u0159\u00E1k\x1b[201~")),
            (std::vector<std::string>{Paste("Gudmundsd\xA2ttir - Dvor\xA0k")}));
  EXPECT_EQ(Decode(Chars(U"\x1b[200~\x1b[201~")), (std::vector<std::string>{Paste("")}));
}

TEST(TerminalKeysTest, APasteMaySpanBatches) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Decode(Chars(U"\x1b[200~Bj")).events.empty());
  EXPECT_TRUE(decoder.Decode({RawInput::Key("KEY_UP"), RawInput::Char(U'\u00F6')}).events.empty());
  EXPECT_EQ(Shown(decoder.Decode(Chars(U"rk\x1b[201~x")).events),
            (std::vector<std::string>{Paste("Bj\x94rk"), "x"}));
  EXPECT_EQ(Shown(decoder.Decode(Chars(U"\x1b[A")).events), std::vector<std::string>{X('H')});
}

TEST(TerminalKeysTest, APasteThatStallsEndsAndTheKeysActAgain) {
  const std::u32string f10 = U"\x1b[21~";
  // A start with nothing after it: half a second later it is over, and F10
  // is F10 again.
  {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Decode(Chars(U"\x1b[200~"), 25, 10.0).events.empty());
    EXPECT_DOUBLE_EQ(decoder.PasteDeadline(), 10.0 + kPasteStallSeconds);
    EXPECT_TRUE(decoder.EndStalledPaste(10.4).events.empty());
    EXPECT_GE(decoder.PasteDeadline(), 0);
    EXPECT_TRUE(decoder.EndStalledPaste(10.5).events.empty());  // nothing was pasted
    EXPECT_LT(decoder.PasteDeadline(), 0);
    EXPECT_EQ(Shown(decoder.Decode(Chars(f10), 25, 10.6).events), std::vector<std::string>{X('D')});
  }
  // Text that kept coming keeps the paste open, and so does text that was
  // waiting when the console looked late; a look that finds nothing after
  // the deadline ends it, with what came before the stall pasted.
  {
    KeyDecoder decoder;
    decoder.Decode(Chars(U"\x1b[200~ab"), 25, 1.0);
    EXPECT_TRUE(decoder.Decode(Chars(U"c"), 25, 1.4).events.empty());
    EXPECT_TRUE(decoder.EndStalledPaste(1.8).events.empty());
    EXPECT_TRUE(decoder.Decode(Chars(U"d"), 25, 3.0).events.empty());
    EXPECT_EQ(Shown(decoder.EndStalledPaste(3.5).events), std::vector<std::string>{Paste("abcd")});
    EXPECT_EQ(Shown(decoder.Decode(Chars(f10 + U"x\x1b[201~"), 25, 3.6).events),
              (std::vector<std::string>{X('D'), "x"}));
  }
  // A paste that ends properly leaves nothing open.
  {
    KeyDecoder decoder;
    decoder.Decode(Chars(U"\x1b[200~x\x1b[201~"), 25, 1.0);
    EXPECT_LT(decoder.PasteDeadline(), 0);
  }
}

InputEvent Mouse(MouseAction a, int row, int col) {
  return InputEvent::Mouse({a, row, col});
}

TEST(TerminalKeysTest, MouseReportsAtScreenPositions) {
  KeyDecoder decoder;
  // SGR reports: button; column; row from 1. A press of the left button and
  // the wheel count; releases, motion and the other buttons do not.
  EXPECT_EQ(
      decoder.Decode(Chars(U"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;1;1M\x1b[<65;80;25M"), 25).events,
      (std::vector<InputEvent>{Mouse(MouseAction::kClick, 5, 10),
                               Mouse(MouseAction::kWheelUp, 1, 1),
                               Mouse(MouseAction::kWheelDown, 25, 80)}));
  EXPECT_TRUE(decoder.Decode(Chars(U"\x1b[<2;3;3M\x1b[<32;3;3M\x1b[<0;81;3M\x1b[<0;3;26M"), 30)
                  .events.empty());
  // A click with Ctrl held is a click.
  EXPECT_EQ(decoder.Decode(Chars(U"\x1b[<16;2;2M"), 25).events,
            std::vector<InputEvent>{Mouse(MouseAction::kClick, 2, 2)});
  // On 24 rows the terminal's first row shows the screen's second.
  EXPECT_EQ(decoder.Decode(Chars(U"\x1b[<0;4;1M"), 24).events,
            std::vector<InputEvent>{Mouse(MouseAction::kClick, 2, 4)});
  // Reports curses decoded itself, from 0.
  EXPECT_EQ(decoder.Decode({RawInput::Mouse(MouseAction::kClick, 9, 4)}, 25).events,
            std::vector<InputEvent>{Mouse(MouseAction::kClick, 5, 10)});
}

// No key string the decoder makes carries anything but a key: one or two
// characters, and a two-character key is code 0 and a scan code below the
// marks the key strings once used for pastes and the mouse.
TEST(TerminalKeysTest, KeyStringsHoldKeysAlone) {
  KeyDecoder decoder;
  DecodedInput in = decoder.Decode(
      Chars(U"a\u00E9\u20AC\u0159\x1b[200~x\x1b[201~\x1b[<0;1;1M\x1b[A\x1b[24;8~\x1bOP\t"), 25);
  ASSERT_FALSE(in.events.empty());
  for (const InputEvent& e : in.events) {
    if (!e.IsKey()) continue;
    ASSERT_TRUE(e.key.size() == 1 || IsExtendedKey(e.key)) << e.key.size();
    if (IsExtendedKey(e.key)) {
      EXPECT_LT(ScanCodeOf(e.key), 0xF0);
    }
  }
}

}  // namespace
}  // namespace velm
