/*
 * Drives the dialogs, the role colours and the menu loop through scripted keys and checks the
 * cells they leave in screen memory. A test queues its keys first and then makes the call, which
 * reads them from the console. What stood on screen while a dialog waited is caught by the
 * console's show callback, because the dialog may have put the old screen back by the time it
 * returns.
 */
#include "tui/Dialog.h"

#include <gtest/gtest.h>

#include "support/TuiFixture.h"
#include "tui/Menu.h"
#include "tui/State.h"

namespace velm {
namespace {

using Dialog = test::TuiFixture;

const Alert kQuestion{.slot = Slot::Second,
                      .role = Role::Warning,
                      .window = {10, 14, 15, 65, FrameStyle::Solid, Opening::Draw},
                      .lines = {{11, "First line"}, {12, "Over write? (Y/N)", Role::Alert}}};

TEST_F(Dialog, QuestionPutsTheScreenBackAndOnlyYProceeds) {
  struct Case {
    const char* keys;
    bool yes;
    int beeps;  // the alert beep, then one for each refused key
  } cases[] = {{"y", true, 1}, {"N", false, 1}, {"x Up Y", true, 3}};
  for (const auto& c : cases) {
    FillWithLetters();
    Locate(4, 7);
    const ScreenImage before = ReadScreenImage();
    console.beeps = 0;
    console.Type(c.keys);
    EXPECT_EQ(AskYesNo(kQuestion), c.yes) << c.keys;
    EXPECT_EQ(console.beeps, c.beeps) << c.keys;
    EXPECT_EQ(ReadScreenImage(), before) << c.keys;
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorColumn(), 7);
  }
}

// Each show overwrites the copy, so it ends up holding the last screen shown before the answer.
// Keep leaves the question up but does not empty the slot, so a later Restore still brings back
// the letters: cell (11, 36) is 'A' + 47 % 26, which is 'V'.
TEST_F(Dialog, WindowLinesAndTheirRolesAsShownWhileAsking) {
  FillWithLetters();
  ScreenImage shown{};
  console.onShow = [&](const ScreenMemory& m) { shown = m.cells; };
  console.Type("N");
  Alert kept = kQuestion;
  kept.after = AfterAnswer::Keep;
  AskYesNo(kept);
  EXPECT_EQ(ReadScreenImage(), shown);  // the question stays up
  EXPECT_EQ(Screen().Char(10, 15), 219);
  EXPECT_EQ(RowText(11, 36, 10), "First line");
  EXPECT_EQ(Screen().Attr(11, 36), 0x4E);  // yellow on red
  EXPECT_EQ(RowText(12, 33, 17), "Over write? (Y/N)");
  EXPECT_EQ(Screen().Attr(12, 33), 0x4F);  // the line's own role: white on red
  EXPECT_EQ(Screen().Attr(15, 40), 0x08);  // the shadow
  // The slot holds the screen from before the question.
  ScreenStore(Slot::Second, SlotOp::Restore);
  EXPECT_EQ(Screen().Char(11, 36), 'A' + (11 + 36) % 26);
}

// The sound switch and the alert's own flag silence only the opening beep. The count is not reset
// in between, so it must go from 0 to exactly 1.
TEST_F(Dialog, AlertBeepOnlyWithSoundOnAndSilentAlerts) {
  SoundOn = 0;
  console.Type("Y");
  AskYesNo(kQuestion);
  EXPECT_EQ(console.beeps, 0);
  SoundOn = 1;
  Alert silent = kQuestion;
  silent.beep = false;
  console.Type("x Y");
  AskYesNo(silent);
  EXPECT_EQ(console.beeps, 1);  // the refusal of x alone
}

TEST_F(Dialog, MessageWaitsForAnyKeyAndPlacedLines) {
  FillWithLetters();
  const ScreenImage before = ReadScreenImage();
  ScreenImage shown{};
  console.onShow = [&](const ScreenMemory& m) { shown = m.cells; };
  console.Type("F5");
  ShowMessage({.slot = Slot::Third,
               .role = Role::Question,
               .window = {10, 15, 20, 60, FrameStyle::Double},
               .lines = {{10, "<Title>"}, {12, "Field: x", Role::Info, 28}},
               .beep = false});
  EXPECT_EQ(ReadScreenImage(), before);
  EXPECT_EQ(shown[ScreenMemory::Index(12, 28)], 'F');
  EXPECT_EQ(shown[ScreenMemory::Index(12, 28) + 1], 0x1F);
  EXPECT_EQ(shown[ScreenMemory::Index(10, 37)], '<');
  EXPECT_EQ(shown[ScreenMemory::Index(10, 37) + 1], 0x1E);
  EXPECT_EQ(console.beeps, 0);
}

// In monochrome a role without its own pair leaves the current attribute alone, so the order of
// the calls matters: each check starts from the attribute left by the one before. In colour,
// setting only the foreground of 0x9F to black keeps background 1 and drops the blink, giving
// 0x10.
TEST_F(Dialog, MonochromeKeepsColoursUnlessTheRoleHasItsOwn) {
  IsColor = 0;
  SetColor(7, 0);
  UseColors(Role::Warning);
  EXPECT_EQ(CurrentAttr(), 0x07);
  UseColors(Role::PickBar);
  EXPECT_EQ(CurrentAttr(), 0x70);
  UseForeground(Role::HelpText);
  EXPECT_EQ(CurrentAttr(), 0x70);
  IsColor = 1;
  UseColors(Role::DeleteKey);
  EXPECT_EQ(CurrentAttr(), 0x9F);  // blinking white on blue
  UseForeground(Role::HelpText);
  EXPECT_EQ(CurrentAttr(), 0x10);
}

// The callback gets the starting item 2, then 3, then 1 by wrapping, 1 again for the ignored x,
// and 3 by wrapping upwards. Esc returns 0 yet leaves the selection at 3. The items start one row
// and one column inside the given corner, so item 3 is at row 8, column 11.
TEST_F(Dialog, MenuLoopReportsEveryHighlightAndKeepsTheLast) {
  const std::vector<std::string> items = {" One", " Two", " Three"};
  std::vector<int> highlights;
  int selection = 2;
  console.Type("Down Down x Up Esc");
  EXPECT_EQ(MenuLoop(items, 5, 10, {Role::Panel, Role::MenuBar}, selection,
                     [&](int item) { highlights.push_back(item); }),
            0);
  EXPECT_EQ(highlights, (std::vector<int>{2, 3, 1, 1, 3}));
  EXPECT_EQ(selection, 3);
  EXPECT_EQ(RowText(8, 11, 6), " Three");
  EXPECT_EQ(Screen().Attr(8, 11), 0x0F);  // the highlight
  EXPECT_EQ(Screen().Attr(6, 11), 0x5F);
  EXPECT_EQ(CurrentAttr(), 0x07);
}

}  // namespace
}  // namespace velm
