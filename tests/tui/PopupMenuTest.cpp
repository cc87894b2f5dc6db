/*
 * Opens pop-up menus over a known screen and checks where they are drawn and which item number
 * each key or mouse action returns. The result counts from 1, and 0 means Esc. The box takes its
 * size from the items: its width follows the longest one and its height their number.
 */
#include "tui/PopupMenu.h"

#include <gtest/gtest.h>

#include "support/TuiFixture.h"

namespace velm {
namespace {

using Popup = test::TuiFixture;

const std::vector<std::string> kOutput = {" Output To Printer ", " Output To File",
                                          " Abort Output"};

int ShowOutputMenu() {
  return PopupMenu(kOutput,
                   {FrameStyle::Double, 13, 16, {Role::Panel, Role::MenuBar}, "Output Source"});
}

// The longest item has 19 characters, so the box runs from column 16 to 16 + 19 + 1 = 36, and
// three items make it end at row 17. Shorter items are padded, so the colour bar fills the whole
// width.
TEST_F(Popup, GeometryTitleAndShadow) {
  FillWithLetters();
  console.Type("Esc");
  EXPECT_EQ(ShowOutputMenu(), 0);
  EXPECT_EQ(Screen().Char(13, 16), 201);
  EXPECT_EQ(Screen().Char(17, 36), 188);
  EXPECT_EQ(RowText(13, 17, 15), "<Output Source>");
  EXPECT_EQ(RowText(14, 17, 19), " Output To Printer ");
  EXPECT_EQ(RowText(15, 17, 19), " Output To File    ");
  EXPECT_EQ(Screen().Attr(14, 20), 0x0F);  // highlight 15 on 0
  EXPECT_EQ(Screen().Attr(15, 35), 0x5F);
  for (int row = 14; row <= 17; ++row)
    for (int col : {37, 38}) EXPECT_EQ(Screen().Attr(row, col), 0x08);
  for (int col = 18; col <= 38; ++col) EXPECT_EQ(Screen().Attr(18, col), 0x08);
  EXPECT_NE(Screen().Attr(18, 17), 0x08);
  EXPECT_EQ(CurrentAttr(), 0x07);
}

// The bar starts on item 1 at each call and wraps at both ends: Up gives 3, and three Downs come
// back to 1. Other keys do not move it.
TEST_F(Popup, KeysWrapChooseAndIgnore) {
  struct Case {
    const char* script;
    int result;
  } cases[] = {{"Enter", 1},         {"Down Enter", 2},           {"Up Enter", 3},
               {"Up Down Enter", 1}, {"Down Down Down Enter", 1}, {"a Home PgDn Enter", 1},
               {"Down Esc", 0}};
  for (const auto& c : cases) {
    console.Type(c.script);
    EXPECT_EQ(ShowOutputMenu(), c.result) << c.script;
  }
}

TEST_F(Popup, AltFunctionKeysAreNotArrows) {
  // Alt+F1 and Alt+F9 carry the scan codes of "h" and "p": upper-casing the
  // whole key would make them Up and Down.
  console.Type("AltF1 Enter");
  // Taken for Up, Alt+F1 would wrap to item 3; taken for Down, Alt+F9 would give 2.
  EXPECT_EQ(ShowOutputMenu(), 1);
  console.Type("AltF9 Enter");
  EXPECT_EQ(ShowOutputMenu(), 1);
}

// If the waiting Down and Enter were used, the result would be 2.
TEST_F(Popup, KeyTypedBeforeTheMenuIsDiscarded) {
  console.Type("~Down ~Enter Enter");
  EXPECT_EQ(ShowOutputMenu(), 1);
}

TEST_F(Popup, MonochromeHighlightIsReverse) {
  IsColor = 0;
  console.Type("Esc");
  ShowOutputMenu();
  EXPECT_EQ(Screen().Attr(14, 20), 0x70);
  EXPECT_EQ(Screen().Attr(15, 20), 0x07);
}

TEST_F(Popup, EmptyTitleLeavesTheTopFrameWhole) {
  console.Type("Esc");
  PopupMenu({" Start Search ", " Setup Search", " Abort Search"},
            {FrameStyle::Single, 14, 16, {Role::Light, Role::Plain}, ""});
  EXPECT_EQ(Screen().Char(14, 16), 218);
  for (int col = 17; col <= 30; ++col) EXPECT_EQ(Screen().Char(14, col), 196) << col;
  EXPECT_EQ(Screen().Char(14, 31), 191);
  EXPECT_EQ(RowText(16, 17, 14), " Setup Search ");
}

// A click chooses at once, without Enter. The row gives the item: 15 - 13 = 2. Column 35 is the
// last one that counts, since 36 is the frame. Clicks elsewhere are ignored without a beep, and
// the wheel wraps like the arrow keys.
TEST_F(Popup, ClicksChooseAndTheWheelMoves) {
  struct Case {
    const char* script;
    int result;
  } cases[] = {
      {"Click:15,20", 2},
      {"Click:16,35", 3},
      {"WheelDown WheelDown Enter", 3},
      {"WheelUp Enter", 3},
      // The title, the frame, beyond the items' width: nothing.
      {"Click:13,20 Click:14,16 Click:14,36 Click:17,20 Esc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    console.beeps = 0;
    console.Type(c.script);
    EXPECT_EQ(ShowOutputMenu(), c.result);
    EXPECT_EQ(console.beeps, 0);
  }
}

}  // namespace
}  // namespace velm
