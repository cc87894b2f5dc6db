/*
 * Drives the one-line field editor with scripted keys, pastes and idle waits, then checks the
 * returned text, the ending key, the beep count and the drawn cells. The fixture's console plays a
 * script while EditField or EditFieldText runs, so each script has to be queued before the call
 * that consumes it. Beeps add up across calls within a test unless it resets them, and InsertMode
 * is a global that outlives a call. EditField packs text and ending key into one string, while
 * EditFieldText returns them apart.
 */
#include "tui/EditField.h"

#include <gtest/gtest.h>

#include "platform/pc/InputEvents.h"
#include "support/TuiFixture.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {
namespace {

using EditFieldTest = test::TuiFixture;

// Holds no byte above 126, so code page letters and box lines are refused unless a test adds them
// to the set.
const std::string kPrintable = CharacterRange(32, 126);

// One row of the key table: a field's starting state, the keys played into it and what must come
// out.
struct KeyCase {
  const char* name;
  std::string initial;
  int width;
  // 0 overtypes and 1 inserts: on "ABC" with the cursor on B, typing x gives "AxC" or "AxBC".
  int insertMode;
  std::string script;
  // The ending key is appended to the text, except that Enter adds nothing to a non-empty text and
  // shows as "\r" on an empty one.
  std::string expected;  // the result
  int beeps;
};

// The cursor starts behind the initial text, so "Left Left" on "ABC" lands on B. Home is a refused
// key here, which is why the row with Home and a Backspace at the start counts two beeps.
TEST_F(EditFieldTest, KeyTable) {
  const std::string esc(1, kEsc);
  const KeyCase cases[] = {
      {"enter keeps text", "ABC", 10, 0, "Enter", "ABC", 0},
      {"enter on empty", "", 10, 0, "Enter", "\r", 0},
      {"esc on empty", "", 10, 0, "Esc", esc, 0},
      {"tab", "AB", 10, 0, "Tab", "AB\t", 0},
      {"shift tab", "AB", 10, 0, "ShiftTab", std::string("AB") + kShiftTabCode, 0},
      {"f5", "AB", 10, 0, "F5", std::string("AB") + kF5Code, 0},
      {"overtype", "ABC", 10, 0, "Left Left x Enter", "AxC", 0},
      {"insert", "ABC", 10, 1, "Left Left x Enter", "AxBC", 0},
      {"del at start", "ABC", 10, 0, "Left Left Left Del Enter", "BC", 0},
      {"del in middle", "ABC", 10, 0, "Left Left Del Enter", "AC", 0},
      {"del at end beeps", "A", 10, 0, "Del Enter", "A", 1},
      {"backspace at start beeps", "ABC", 10, 0, "Home Left Left Left Backspace Enter", "ABC", 2},
      {"backspace at end", "ABC", 10, 0, "Backspace Enter", "AB", 0},
      {"backspace in middle", "ABC", 10, 0, "Left Backspace Enter", "AC", 0},
      {"backspace on empty", "", 10, 0, "Backspace Enter", "\r", 1},
      {"full field refuses even overtype", "ABC", 3, 0, "Left Left Left x Enter", "ABC", 1},
      {"full field refuses appending", "ABC", 3, 0, "d Enter", "ABC", 1},
      {"right at end beeps", "AB", 10, 0, "Right Enter", "AB", 1},
      {"left at start beeps", "", 10, 0, "Left a Enter", "a", 1},
      {"lower case kept", "", 10, 0, "\"moon\" Enter", "moon", 0},
      {"up is refused", "AB", 10, 0, "Up Enter", "AB", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each row, because the mode is global and would otherwise carry over from the row
    // before.
    InsertMode = static_cast<std::int16_t>(c.insertMode);
    console.beeps = 0;
    console.Type(c.script);
    EXPECT_EQ(EditField(c.initial, 5, 5, c.width, kPrintable), c.expected);
    EXPECT_EQ(console.beeps, c.beeps);
    // A key left unread would be played into the next row's field and spoil its result.
    EXPECT_TRUE(console.ScriptDone());
  }
}

// A tilde marks a key as typed ahead, already waiting when the one before it is handled. Home is
// refused and takes the waiting x and y with it; Right at the end beeps too, yet both letters
// still go in.
TEST_F(EditFieldTest, RefusedKeyFlushesTypeAheadButRightAtTheEndKeepsIt) {
  console.Type("Home ~x ~y Enter");
  EXPECT_EQ(EditField("ABC", 5, 5, 10, kPrintable), "ABC");
  console.Type("Right ~x ~y Enter");
  EXPECT_EQ(EditField("ABC", 5, 5, 10, kPrintable), "ABCxy");
}

TEST_F(EditFieldTest, AnUntypableCharacterInABurstBeepsOnceAndKeepsTheRest) {
  // All typed ahead, as a fast typist or a slow link delivers them: the
  // character without any form is left out, the keys after it go in, and the
  // field's own refusal (a letter where digits go) still throws the rest away.
  console.Type("~D ~v ~o");
  // The second argument makes the event part of the burst, like the tilde does for scripted keys.
  console.PressEvent(InputEvent::Untypable(), true);
  console.Type("~r ~\xA0 ~k ~Tab");
  FieldResult r = EditFieldText("", 5, 5, 30, TextCharacters());
  EXPECT_EQ(r.text, "Dvor\xA0k");
  EXPECT_EQ(r.code, kTab);
  EXPECT_EQ(console.beeps, 1);
  EXPECT_TRUE(console.ScriptDone());
  // 1 goes in, x is refused and drops the waiting 2 and Enter, then 3 and the later Enter finish
  // the field with "13". The total of two beeps includes the one from the first field.
  console.Type("~1 ~x ~2 ~Enter 3 Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, "0123456789"), "13");
  EXPECT_EQ(console.beeps, 2);
}

TEST_F(EditFieldTest, TheMouseAndAResizeDoNothingInAField) {
  console.Type("a Click:5,6 WheelUp Resize b Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, kPrintable), "ab");
  EXPECT_EQ(console.beeps, 0);
}

// EditField's single string can't tell such a stored byte from an ending key; the separate code
// can.
TEST_F(EditFieldTest, TextKeptApartFromTheEndingKey) {
  // A stored text may end in a byte that is also an end code: 13, 255.
  struct Case {
    std::string initial, script, text;
    // 0 stands for Enter on a non-empty text; kEnter is reported just for an empty one.
    char code;
  } cases[] = {
      {"\r", "Enter", "\r", 0},  {"A\xff", "Enter", "A\xff", 0}, {"A\xff", "F5", "A\xff", kF5Code},
      {"", "Enter", "", kEnter}, {"A\t", "Esc", "A\t", kEsc},
  };
  for (const auto& c : cases) {
    console.Type(c.script);
    FieldResult r = EditFieldText(c.initial, 5, 5, 10, kPrintable);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.code, c.code);
  }
}

TEST_F(EditFieldTest, InsertModeCarriesOverToTheNextCall) {
  console.Type("Ins Enter");
  EditField("A", 5, 5, 10, kPrintable);
  EXPECT_EQ(InsertMode, 1);
  // With the mode still on, z goes in before A; overtyping would have replaced A and given "z".
  console.Type("Left z Enter");
  EXPECT_EQ(EditField("A", 5, 5, 10, kPrintable), "zA");
}

// A typed a is looked up as A but stored as typed, so a set of capitals accepts both cases. The
// refused hyphen leaves the field empty, hence "\r".
TEST_F(EditFieldTest, AllowedSetIsCheckedUpperCased) {
  console.Type("a b Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, "AB"), "ab");
  console.Type("- Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, "AB"), "\r");
  EXPECT_EQ(console.beeps, 1);
}

TEST_F(EditFieldTest, FieldIsDrawnInBlackOnWhiteAndColoursEndGrey) {
  // Sets other colours first, so the checks below can't pass on colours that were already in
  // place.
  SetColor(15, 1);
  console.Type("Enter");
  EditField("ABC", 5, 5, 10, kPrintable);
  EXPECT_EQ(RowText(5, 5, 10), "ABC       ");
  // Columns 5 to 14 are the ten cells of the field, including those past the text.
  for (int c = 5; c <= 14; ++c) EXPECT_EQ(Screen().Attr(5, c), 0x70);
  EXPECT_EQ(CurrentAttr(), 0x07);
  EXPECT_TRUE(Screen().cursorVisible);
}

TEST_F(EditFieldTest, RedrawnAfterThreeIdleMinutes) {
  console.Type("Wait:200 Enter");
  EditField("AB", 5, 5, 10, kPrintable);
  // The field was shown once at the start and once more after the idle time.
  int shows = console.shows;
  EXPECT_GE(shows, 2);
  ClearBlock(5, 5, 5, 14);
  // 179 seconds stay just below the three minutes, so the one show counted is the drawing at the
  // start. The idle time of the first call must not count towards this one.
  console.Type("Wait:179 Enter");
  EditField("AB", 5, 5, 10, kPrintable);
  EXPECT_EQ(console.shows - shows, 1);
}

// Splitting works on the string alone, so this needs no console fixture. A last byte that is no
// end code gives code 0 and stays in the text.
TEST(SplitFieldResult, ReadsTheEndingCode) {
  EXPECT_EQ(SplitFieldResult("\r").code, kEnter);
  EXPECT_EQ(SplitFieldResult("\r").text, "");
  EXPECT_EQ(SplitFieldResult("abc").code, 0);
  EXPECT_EQ(SplitFieldResult("abc\x1b").text, "abc");
  EXPECT_EQ(SplitFieldResult("abc\t").code, kTab);
}

TEST_F(EditFieldTest, TextCharactersTakeTheCodePageLettersAsTyped) {
  // ö, ó, ç, æ, ñ, £, ¥, ß and µ are stored as their bytes; a box line and a
  // character the PC cannot type are refused with a beep.
  console.Type("\"Bj\x94rk \xA2\x87\x91\xA4\x9C\x9D\xE1\xE6\" Enter");
  EXPECT_EQ(EditField("", 5, 5, 30, TextCharacters()), "Bj\x94rk \xA2\x87\x91\xA4\x9C\x9D\xE1\xE6");
  EXPECT_EQ(console.beeps, 0);
  console.Type("a \xCD");
  console.PressEvent(InputEvent::Untypable());
  console.Type("b Enter");
  EXPECT_EQ(EditField("", 5, 5, 30, TextCharacters()), "ab");
  EXPECT_EQ(console.beeps, 2);
  // The upper-cased form of an accented letter is in the set too.
  EXPECT_NE(TextCharacters().find('\x99'), std::string::npos);  // Ö
  EXPECT_EQ(TextCharacters().find('\xB0'), std::string::npos);  // a shade
  // 255 is also an end code, so a typed text ending in it would be ambiguous in EditField's
  // result.
  EXPECT_EQ(TextCharacters().find('\xFF'), std::string::npos);
}

struct PasteCase {
  const char* name;
  std::string initial;
  int width;
  int insertMode;
  std::string before;  // keys before the paste
  // The flag says that characters were already left out of the text, which costs a beep even if
  // all the rest is accepted.
  PasteText paste;
  std::string after;  // keys after the paste
  std::string expected;
  int beeps;
};

// Literals are split after \xCD because a following b or c would be read as another hex digit. In
// the line end row, everything after the first \r is dropped and the field goes on taking keys, so
// x still lands behind "ab".
TEST_F(EditFieldTest, APasteGoesInAsTypedAndIsNeverACommand) {
  const PasteCase cases[] = {
      {"letters of the code page", "", 20, 0, "", {false, "J\xA2ga"}, "Enter", "J\xA2ga", 0},
      {"a left-out character: one beep, nothing else lost",
       "",
       20,
       0,
       "",
       {true, "Gumundsd\xA2ttir"},
       "Enter",
       "Gumundsd\xA2ttir",
       1},
      {"refused characters: one beep for the paste",
       "",
       20,
       0,
       "",
       {false,
        "a\xCD"
        "b\xCD"
        "c"},
       "Enter",
       "abc",
       1},
      {"stops at the first line end; the field stays open",
       "",
       20,
       0,
       "",
       {false, "ab\rcd\ref"},
       "\"x\" Enter",
       "abx",
       0},
      {"a tab has no place in a one-line field", "", 20, 0, "", {false, "a\tb"}, "Enter", "ab", 1},
      {"a full field refuses the rest with one beep",
       "",
       3,
       0,
       "",
       {false, "abcdef"},
       "Enter",
       "abc",
       1},
      {"inserted at the cursor", "AB", 20, 1, "Left", {false, "xy"}, "Enter", "AxyB", 0},
      {"overtyping at the cursor",
       "ABCD",
       20,
       0,
       "Left Left Left",
       {false, "xy"},
       "Enter",
       "AxyD",
       0},
      {"an empty paste", "AB", 20, 0, "", {false, ""}, "Enter", "AB", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InsertMode = static_cast<std::int16_t>(c.insertMode);
    console.beeps = 0;
    console.Type(c.before);
    console.PressEvent(InputEvent::Paste(c.paste));
    console.Type(c.after);
    // Adding \xA2 lets the accented letter through while the box line \xCD stays refused.
    EXPECT_EQ(EditField(c.initial, 5, 5, c.width, kPrintable + "\xA2"), c.expected);
    EXPECT_EQ(console.beeps, c.beeps);
    EXPECT_TRUE(console.ScriptDone());
  }
}

// One paste feeds four fields in turn: each \r ends a field as Tab would, and the remainder waits
// for the next call.
TEST_F(EditFieldTest, InAFormALineEndOfAPasteMovesToTheNextField) {
  console.PressEvent(InputEvent::Paste({true, "Miles\rDavis\r\rKind\xCD of Blue"}));
  FieldResult first = EditFieldText("", 5, 5, 20, kPrintable, PasteLines::kNextField);
  EXPECT_EQ(first.text, "Miles");
  EXPECT_EQ(first.code, kTab);
  EXPECT_EQ(console.beeps, 0);
  // The flush between two fields leaves the rest of the paste.
  FlushKeyboard();
  FieldResult second = EditFieldText("", 6, 5, 20, kPrintable, PasteLines::kNextField);
  EXPECT_EQ(second.text, "Davis");
  // Each field the paste filled and left shows its text.
  EXPECT_EQ(RowText(5, 5, 20), PadRight("Miles", 20));
  EXPECT_EQ(RowText(6, 5, 20), PadRight("Davis", 20));
  // The empty line between the two \r moves on without touching the text already in the field.
  FieldResult third = EditFieldText("Old", 7, 5, 20, kPrintable, PasteLines::kNextField);
  EXPECT_EQ(third.text, "Old");
  EXPECT_EQ(third.code, kTab);
  // The last piece has no line end, so the field stays open until a key ends it.
  console.Type("Enter");
  FieldResult fourth = EditFieldText("", 8, 5, 20, kPrintable, PasteLines::kNextField);
  EXPECT_EQ(fourth.text, "Kind of Blue");
  // One beep, once the whole paste was in: the left-out character and the box line.
  EXPECT_EQ(console.beeps, 1);
  EXPECT_TRUE(console.ScriptDone());
}

}  // namespace
}  // namespace velm
