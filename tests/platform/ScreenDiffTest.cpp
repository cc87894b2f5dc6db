// The screen's way to the terminal, without a terminal: the look of each
// attribute, the rows a terminal shows, and the cells an update sends.
#include "platform/terminal/ScreenDiff.h"

#include <gtest/gtest.h>

#include <string>

namespace velm {
namespace {

// The two numberings differ only in bits 0 and 2, which trade places: PC 1 becomes 4, while green
// and the bright bit 8 stay. So PC 9 (8+1) becomes 12 (8+4), and 5 (4+1) stays 5.
TEST(TerminalColorsTest, PcColoursBecomeAnsiColours) {
  // PC: 1 blue, 2 green, 4 red. ANSI: 1 red, 2 green, 4 blue.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToAnsiColor(pc), ansi[pc]) << "PC colour " << pc;
}

TEST(TerminalColorsTest, SixteenColours) {
  // The low four bits of an attribute are the foreground, the next three the background and the
  // top bit is blink. Here 0x1F gives foreground 15 and background 1, which is ANSI 4.
  CellLook l = LookOf(0x1F, ColorDepth::kSixteen);  // bright white on blue
  EXPECT_EQ(l.fg, 15);
  EXPECT_EQ(l.bg, 4);
  EXPECT_FALSE(l.bold);
  EXPECT_FALSE(l.blink);
  l = LookOf(0x4E, ColorDepth::kSixteen);  // yellow on red
  EXPECT_EQ(l.fg, 11);
  EXPECT_EQ(l.bg, 1);
  // The 9 in the high half is the blink bit 8 plus background 1, so the background is the dark
  // blue 4 and not the bright 12.
  l = LookOf(0x9F, ColorDepth::kSixteen);  // blinking bright white on blue
  EXPECT_TRUE(l.blink);
  EXPECT_EQ(l.bg, 4);
  EXPECT_EQ(l.fg, 15);
}

TEST(TerminalColorsTest, EightColoursShowBrightInBold) {
  // Eight colours have no number 15, so the foreground drops to 7 and bold carries the brightness.
  // Background 3 becomes ANSI 6.
  CellLook l = LookOf(0x3F, ColorDepth::kEight);  // bright white on cyan
  EXPECT_EQ(l.fg, 7);
  EXPECT_EQ(l.bg, 6);
  EXPECT_TRUE(l.bold);
  l = LookOf(0x74, ColorDepth::kEight);  // red on light grey
  EXPECT_EQ(l.fg, 1);
  EXPECT_EQ(l.bg, 7);
  EXPECT_FALSE(l.bold);
  // Reverse stays off while there are colours: the light grey is a real background here, and
  // reversing as well would swap it away.
  EXPECT_FALSE(l.reverse);
}

struct MonoCase {
  int attr;
  bool reverse, bold, blink;
};

TEST(TerminalColorsTest, WithoutColoursReverseAndBold) {
  // A bright foreground turns into bold and does not reverse, even on a coloured background (0x1F,
  // 0x4F, 0x3F). A dark foreground on a lighter background reverses (0x70, 0x74, 0x30), and grey
  // on blue (0x17) stays plain. Blink is independent of both, as 0x87 and 0xF0 show.
  const MonoCase cases[] = {
      {0x07, false, false, false}, {0x70, true, false, false},  {0x0F, false, true, false},
      {0x74, true, false, false},  {0x30, true, false, false},  {0x1F, false, true, false},
      {0x4F, false, true, false},  {0x3F, false, true, false},  {0x87, false, false, true},
      {0xF0, true, false, true},   {0x17, false, false, false},
  };
  for (const MonoCase& c : cases) {
    CellLook l = LookOf(static_cast<std::uint8_t>(c.attr), ColorDepth::kNone);
    EXPECT_EQ(l.reverse, c.reverse) << std::hex << c.attr;
    EXPECT_EQ(l.bold, c.bold) << std::hex << c.attr;
    EXPECT_EQ(l.blink, c.blink) << std::hex << c.attr;
    EXPECT_FALSE(l.hidden) << std::hex << c.attr;
  }
  // Equal foreground and background make text invisible on a PC. Without colours nothing else
  // would hide it, so the look needs a flag of its own.
  EXPECT_TRUE(LookOf(0x00, ColorDepth::kNone).hidden);
  EXPECT_TRUE(LookOf(0x77, ColorDepth::kNone).hidden);
}

TEST(TerminalRowsTest, TwentyFiveRowsOrMoreShowEveryRow) {
  for (int rows : {25, 26, 50}) {
    // PC rows count from 1 and terminal rows from 0. Extra terminal rows stay unused below the
    // picture: on 50 rows PC row 25 is still terminal row 24.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(TerminalRowFor(r, rows), r - 1);
  }
}

TEST(TerminalRowsTest, TwentyFourRowsLeaveOutTheTopRow) {
  EXPECT_EQ(TerminalRowFor(1, 24), -1);
  // With the top row left out, everything moves up by one more: row 2 lands on 0 and row 25 on 23,
  // the last row of the terminal.
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(TerminalRowFor(r, 24), r - 2);
}

TEST(TerminalRowsTest, SmallerTerminalsShowNothing) {
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(TerminalRowFor(r, 23), -1);
  // A row outside 1 to 25 gives -1 even when the terminal would have room for it, as row 26 on 30
  // rows.
  EXPECT_EQ(TerminalRowFor(0, 25), -1);
  EXPECT_EQ(TerminalRowFor(26, 30), -1);
  EXPECT_TRUE(TerminalFits({24, 80}));
  EXPECT_TRUE(TerminalFits({60, 200}));
  // The size is given as rows, then columns. Either one below its limit of 24 or 80 is enough to
  // fail.
  EXPECT_FALSE(TerminalFits({23, 80}));
  EXPECT_FALSE(TerminalFits({25, 79}));
}

TEST(TerminalColorsTest, PaletteAndDirectColoursAreThePcsOwn) {
  // 14 on 6: yellow on brown; 0 on 7.
  CellLook l = LookOf(0x6E, ColorDepth::kPalette);
  EXPECT_EQ(l.fg, 227);
  EXPECT_EQ(l.bg, 130);
  EXPECT_FALSE(l.bold);
  l = LookOf(0xF0, ColorDepth::kPalette);
  // As with sixteen colours, the top bit of 0xF0 is blink, so the background is 7 (entry 248) and
  // not bright white.
  EXPECT_EQ(l.fg, 16);
  EXPECT_EQ(l.bg, 248);
  EXPECT_TRUE(l.blink);
  l = LookOf(0x6E, ColorDepth::kDirect);
  // In this depth the look holds 24-bit values, red in the highest byte, instead of entry numbers.
  EXPECT_EQ(l.fg, 0xFFFF55);
  EXPECT_EQ(l.bg, 0xAA5500);
  // Direct values 0 to 7 are the theme's colours on xterm-direct: black is
  // the nearest grey above them.
  l = LookOf(0x0F, ColorDepth::kDirect);
  EXPECT_EQ(l.fg, 0xFFFFFF);
  EXPECT_EQ(l.bg, 0x010101);
  EXPECT_EQ(LookOf(0x00, ColorDepth::kDirect).fg, 0x010101);
  // Indexed by PC colour, not by ANSI colour. The entries all lie at 16 or above, clear of the
  // first sixteen, which a terminal's theme can change.
  const int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(LookOf(static_cast<std::uint8_t>(pc), ColorDepth::kPalette).fg, palette[pc]);
    // For attributes 0x00 to 0x0F this equals the attribute itself, not the entry chosen: PC 4 has
    // fg 124 but colors 4.
    EXPECT_EQ(LookOf(static_cast<std::uint8_t>(pc), ColorDepth::kPalette).colors, pc);
  }
}

ScreenMemory Blank() {
  ScreenMemory s;
  s.cells = BlankImage();
  return s;
}

// Rows and columns count from 1. A cell is two bytes, the character and then its attribute.
// Nothing is checked here, so callers must stay within 25 by 80.
void Put(ScreenMemory& s, int row, int col, char ch, std::uint8_t attr) {
  int i = ScreenMemory::Index(row, col);
  s.cells[i] = static_cast<std::uint8_t>(ch);
  s.cells[i + 1] = attr;
}

// The update as "row,col:char" for each cell sent, in order.
std::string Cells(const ScreenUpdate& u) {
  std::string out;
  for (const CellWrite& c : u.cells) {
    if (!out.empty()) out += ' ';
    // These are terminal positions counted from 0, so PC row 3, column 5 appears as "2,4" on 25
    // rows.
    out += std::to_string(c.row) + "," + std::to_string(c.col) + ":" + static_cast<char>(c.ch);
  }
  return out;
}

TEST(ScreenDiffTest, NothingKnownSendsEveryCell) {
  ScreenMemory next = Blank();
  Put(next, 1, 1, 'A', 0x1F);
  next.row = 6;
  next.col = 20;
  // The empty first argument stands for a terminal whose contents are unknown. Even blank cells
  // must then be sent, 2000 in all.
  ScreenUpdate u = PlanScreenUpdate({}, next, {25, 80}, ColorDepth::kSixteen);
  ASSERT_EQ(u.kind, ScreenUpdate::Kind::kScreen);
  EXPECT_FALSE(u.erase);
  ASSERT_EQ(u.cells.size(), 25u * 80u);
  EXPECT_EQ(u.cells[0].ch, 'A');
  EXPECT_EQ(u.cells[0].look.fg, 15);
  EXPECT_EQ(u.cells[0].look.bg, 4);
  EXPECT_EQ(u.cells.back().row, 24);
  EXPECT_EQ(u.cells.back().col, 79);
  EXPECT_TRUE(u.cursorVisible);
  EXPECT_EQ(u.cursorRow, 5);
  EXPECT_EQ(u.cursorCol, 19);
  EXPECT_TRUE(u.after.cellsValid);
  // The result carries the state to pass as the first argument of the next plan. If it differed
  // from what was sent, later updates would miss changes.
  EXPECT_EQ(u.after.cells, next.cells);
}

TEST(ScreenDiffTest, OnlyChangedCellsAreSent) {
  ScreenMemory first = Blank();
  Put(first, 3, 5, 'x', 0x07);
  // This plan is made only for its after state, the baseline that the next one is compared with.
  ShownScreen shown = PlanScreenUpdate({}, first, {25, 80}, ColorDepth::kSixteen).after;

  ScreenMemory next = first;
  Put(next, 3, 5, 'x', 0x70);    // the attribute alone changes
  Put(next, 25, 80, '#', 0x07);  // the last cell
  Put(next, 10, 1, ' ', 0x07);   // written again unchanged
  ScreenUpdate u = PlanScreenUpdate(shown, next, {25, 80}, ColorDepth::kSixteen);
  // Cells come in row order, and the blank written again on row 10 is missing: the contents
  // decide, not whether a cell was written.
  EXPECT_EQ(Cells(u), "2,4:x 24,79:#");
  EXPECT_EQ(u.cells[0].look.bg, 7);

  // The same screen again: nothing but the cursor.
  ScreenUpdate again = PlanScreenUpdate(u.after, next, {25, 80}, ColorDepth::kSixteen);
  EXPECT_EQ(again.kind, ScreenUpdate::Kind::kScreen);
  EXPECT_TRUE(again.cells.empty());
}

TEST(ScreenDiffTest, TwentyFourRowsSendRowsTwoToTwentyFive) {
  ScreenMemory next = Blank();
  ShownScreen shown = PlanScreenUpdate({}, next, {24, 80}, ColorDepth::kNone).after;
  Put(next, 1, 1, 'T', 0x07);  // not shown on 24 rows
  Put(next, 2, 1, 'S', 0x07);
  next.row = 1;
  ScreenUpdate u = PlanScreenUpdate(shown, next, {24, 80}, ColorDepth::kNone);
  // The T on PC row 1 has no terminal row and is left out, while the S on row 2 becomes terminal
  // row 0.
  EXPECT_EQ(Cells(u), "0,0:S");
  EXPECT_FALSE(u.cursorVisible);  // the cursor stands on the row not shown
  next.row = 25;
  next.col = 80;
  u = PlanScreenUpdate(u.after, next, {24, 80}, ColorDepth::kNone);
  EXPECT_TRUE(u.cursorVisible);
  EXPECT_EQ(u.cursorRow, 23);
  EXPECT_EQ(u.cursorCol, 79);
  // The screen's own flag hides the cursor even where its row is shown.
  next.cursorVisible = false;
  EXPECT_FALSE(PlanScreenUpdate(u.after, next, {24, 80}, ColorDepth::kNone).cursorVisible);
}

TEST(ScreenDiffTest, TooSmallShowsTheNoticeOnceThenTheWholeScreen) {
  ScreenMemory next = Blank();
  ShownScreen shown = PlanScreenUpdate({}, next, {25, 80}, ColorDepth::kSixteen).after;
  // The notice overwrites the picture, so the cells known before no longer hold and cellsValid
  // must drop.
  ScreenUpdate u = PlanScreenUpdate(shown, next, {20, 60}, ColorDepth::kSixteen);
  EXPECT_EQ(u.kind, ScreenUpdate::Kind::kNotice);
  EXPECT_TRUE(u.cells.empty());
  EXPECT_TRUE(u.after.notice);
  EXPECT_FALSE(u.after.cellsValid);
  Put(next, 5, 5, 'q', 0x07);
  // Still one row too small, at another size: the notice already stands, so neither the new size
  // nor the changed cell sends anything.
  u = PlanScreenUpdate(u.after, next, {23, 80}, ColorDepth::kSixteen);
  EXPECT_EQ(u.kind, ScreenUpdate::Kind::kNothing);
  u = PlanScreenUpdate(u.after, next, {25, 80}, ColorDepth::kSixteen);
  EXPECT_EQ(u.kind, ScreenUpdate::Kind::kScreen);
  // The notice has to be wiped before the picture returns, and each cell is sent again, since none
  // is known any more.
  EXPECT_TRUE(u.erase);
  EXPECT_EQ(u.cells.size(), 25u * 80u);
  EXPECT_FALSE(u.after.notice);
}

}  // namespace
}  // namespace velm
