#include "tui/EditField.h"

#include <gtest/gtest.h>

#include "support/TuiFixture.h"
#include "tui/Draw.h"
#include "tui/Text.h"

namespace velm {
namespace {

using EditFieldTest = test::TuiFixture;

const std::string kPrintable = CharacterRange(32, 126);

struct KeyCase {
  const char* name;
  std::string initial;
  int width;
  int insertMode;
  std::string script;
  std::string expected;  // the result
  int beeps;
};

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
    InsertMode = static_cast<std::int16_t>(c.insertMode);
    console.beeps = 0;
    console.Type(c.script);
    EXPECT_EQ(EditField(c.initial, 5, 5, c.width, kPrintable), c.expected);
    EXPECT_EQ(console.beeps, c.beeps);
    EXPECT_TRUE(console.ScriptDone());
  }
}

TEST_F(EditFieldTest, RefusedKeyFlushesTypeAheadButRightAtTheEndKeepsIt) {
  console.Type("Home ~x ~y Enter");
  EXPECT_EQ(EditField("ABC", 5, 5, 10, kPrintable), "ABC");
  console.Type("Right ~x ~y Enter");
  EXPECT_EQ(EditField("ABC", 5, 5, 10, kPrintable), "ABCxy");
}

TEST_F(EditFieldTest, TextKeptApartFromTheEndingKey) {
  // A stored text may end in a byte that is also an end code: 13, 255.
  struct Case {
    std::string initial, script, text;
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
  console.Type("Left z Enter");
  EXPECT_EQ(EditField("A", 5, 5, 10, kPrintable), "zA");
}

TEST_F(EditFieldTest, AllowedSetIsCheckedUpperCased) {
  console.Type("a b Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, "AB"), "ab");
  console.Type("- Enter");
  EXPECT_EQ(EditField("", 5, 5, 10, "AB"), "\r");
  EXPECT_EQ(console.beeps, 1);
}

TEST_F(EditFieldTest, FieldIsDrawnInBlackOnWhiteAndColoursEndGrey) {
  SetColor(15, 1);
  console.Type("Enter");
  EditField("ABC", 5, 5, 10, kPrintable);
  EXPECT_EQ(RowText(5, 5, 10), "ABC       ");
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
  console.Type("Wait:179 Enter");
  EditField("AB", 5, 5, 10, kPrintable);
  EXPECT_EQ(console.shows - shows, 1);
}

TEST(SplitFieldResult, ReadsTheEndingCode) {
  EXPECT_EQ(SplitFieldResult("\r").code, kEnter);
  EXPECT_EQ(SplitFieldResult("\r").text, "");
  EXPECT_EQ(SplitFieldResult("abc").code, 0);
  EXPECT_EQ(SplitFieldResult("abc\x1b").text, "abc");
  EXPECT_EQ(SplitFieldResult("abc\t").code, kTab);
}

}  // namespace
}  // namespace velm
