/*
 * Checks the toolkit's boxes, colours, growing windows, screen store and cursor limits by
 * comparing exact characters and attributes in screen memory. Tests on the fixture start from a
 * reset screen and a scripted console, and many first fill the screen with letters in attribute
 * 0x1E, so that a cell left alone can be told from a drawn one. The animation tests also count the
 * console's shows, look at the screen on each of them and measure the time taken. The
 * ExplodeFrames tests need no screen, as they check computed coordinates only.
 */
#include "tui/Draw.h"

#include <gtest/gtest.h>

#include "platform/pc/Errors.h"
#include "support/ScopedEnv.h"
#include "support/TuiFixture.h"
#include "tui/ScreenStore.h"

namespace velm {
namespace {

using test::TuiFixture;
using Draw = TuiFixture;

// Codes above 127 may turn negative as char; RowText casts the same way, so the strings still
// compare byte for byte.
std::string Cp(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST_F(Draw, SingleBoxWithSeeThroughShadow) {
  FillWithLetters();
  // Kept before the box is drawn, to prove later that the shadow changes only the colour of this
  // cell.
  std::uint8_t under = Screen().Char(12, 61);
  SetColor(15, 5);
  DrawBox(11, 13, 20, 60, FrameStyle::Single, Shadow::Cast);
  // Columns 20 to 60 are 41 cells: two corners and 39 between them.
  EXPECT_EQ(RowText(11, 20, 41), Cp({218}) + std::string(39, static_cast<char>(196)) + Cp({191}));
  EXPECT_EQ(RowText(12, 20, 41), Cp({179}) + std::string(39, ' ') + Cp({179}));
  EXPECT_EQ(RowText(13, 20, 41), Cp({192}) + std::string(39, static_cast<char>(196)) + Cp({217}));
  // Background 5 in the high half and foreground 15 in the low half make 0x5F.
  EXPECT_EQ(Screen().Attr(12, 30), 0x5F);
  // The shadow keeps the letters and shows them dark grey on black.
  EXPECT_EQ(Screen().Char(12, 61), under);
  for (int row : {12, 13})
    for (int col : {61, 62}) EXPECT_EQ(Screen().Attr(row, col), 0x08) << row << "," << col;
  // The shadow lies one row down and two columns right: columns 61 and 62 beside the box, and row
  // 14 from 22 to 62. The cells just outside it, checked next, keep 0x1E.
  for (int col = 22; col <= 62; ++col) EXPECT_EQ(Screen().Attr(14, col), 0x08) << col;
  EXPECT_EQ(Screen().Attr(14, 21), 0x1E);
  EXPECT_EQ(Screen().Attr(14, 63), 0x1E);
  EXPECT_EQ(Screen().Attr(11, 61), 0x1E);
  // The colours are the box's again.
  EXPECT_EQ(CurrentAttr(), 0x5F);
}

TEST_F(Draw, ShadowAtColumn79StopsAtTheEdge) {
  FillWithLetters();
  DrawBox(5, 8, 60, 79, FrameStyle::Double, Shadow::Cast);
  // The shadow would take columns 80 and 81, but the screen ends at 80.
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(Screen().Attr(row, 80), 0x08) << row;
  EXPECT_EQ(Screen().Attr(9, 61), 0x1E);
  EXPECT_EQ(Screen().Attr(9, 62), 0x08);
}

TEST_F(Draw, StylesAndBlankRectangle) {
  SetColor(7, 1);
  // Style 6 draws its border as blanks too, yet still colours the cells: 0x17 is 7 on 1.
  DrawBox(2, 4, 2, 5, static_cast<FrameStyle>(6), Shadow::None);
  EXPECT_EQ(RowText(2, 2, 4), "    ");
  EXPECT_EQ(Screen().Attr(3, 3), 0x17);
  DrawBox(2, 4, 10, 13, FrameStyle::SingleGrid, Shadow::None);
  // A grid style puts tees and crosses in the rows between the borders, where the plain single
  // style has blanks.
  EXPECT_EQ(RowText(3, 10, 4), Cp({195, 197, 197, 180}));
  DrawBox(2, 4, 20, 23, FrameStyle::Solid, Shadow::None);
  EXPECT_EQ(RowText(2, 20, 4), Cp({219, 223, 223, 219}));
  EXPECT_EQ(RowText(4, 20, 4), Cp({219, 220, 220, 219}));
  DrawBox(2, 4, 30, 33, FrameStyle::DoubleGrid, Shadow::None);
  EXPECT_EQ(RowText(4, 30, 4), Cp({200, 202, 202, 188}));
}

TEST_F(Draw, UseCellColorsDropsBlink) {
  // 0xCE is the blink bit 0x80 plus 0x4E, background 4 and foreground 14.
  Screen().cells[ScreenMemory::Index(3, 3) + 1] = 0xCE;
  UseCellColors(3, 3);
  EXPECT_EQ(CurrentAttr(), 0x4E);
}

TEST_F(Draw, BlinkingForegroundAndHighBackground) {
  // Foreground 31 is 15 plus 16, and the 16 turns into the blink bit: 0x80 + 0x10 + 0x0F = 0x9F. A
  // background keeps only its low three bits, so 12 becomes 4 and does not set blink.
  SetColor(31, 1);
  EXPECT_EQ(CurrentAttr(), 0x9F);
  SetColor(15, 12);
  EXPECT_EQ(CurrentAttr(), 0x4F);
}

TEST(ExplodeFrames, CountsAndLastFrames) {
  // The last frame may fall short of the window asked for: rows 10 to 15 end at 14, and columns 1
  // to 80 end at 79.
  struct Case {
    int top, bottom, left, right, frames;
    BoxFrame last;
  } cases[] = {{11, 13, 3, 77, 37, {11, 13, 3, 77}},
               {10, 15, 20, 60, 20, {10, 14, 20, 60}},
               {5, 21, 32, 48, 8, {5, 21, 32, 48}},
               {1, 25, 1, 80, 39, {1, 25, 1, 79}}};
  for (const auto& c : cases) {
    auto frames = ExplodeFrames(c.top, c.bottom, c.left, c.right);
    ASSERT_EQ(static_cast<int>(frames.size()), c.frames);
    const BoxFrame& f = frames.back();
    EXPECT_EQ(f.top, c.last.top);
    EXPECT_EQ(f.bottom, c.last.bottom);
    EXPECT_EQ(f.left, c.last.left);
    EXPECT_EQ(f.right, c.last.right);
  }
  // Rows grow in the very first frame when the step is 1.
  auto first = ExplodeFrames(5, 21, 32, 48).front();
  // The centre is row 13, column 40; the first frame reaches two rows and one column away from it.
  EXPECT_EQ(first.top, 11);
  EXPECT_EQ(first.bottom, 15);
  EXPECT_EQ(first.left, 39);
  EXPECT_EQ(first.right, 41);
}

TEST(ExplodeFrames, TallWindowStaysInside) {
  // At 23 rows by 7 columns the height has far more to grow than the width, and no frame may
  // overshoot either.
  for (const auto& f : ExplodeFrames(2, 24, 38, 44)) {
    EXPECT_GE(f.top, 2);
    EXPECT_LE(f.bottom, 24);
    EXPECT_GE(f.left, 38);
    EXPECT_LE(f.right, 44);
  }
}

TEST_F(Draw, ExplodeWindowShowsEveryFrameThenTheBox) {
  int before = console.shows;
  ExplodeWindow(11, 13, 3, 77, FrameStyle::Double, Shadow::Cast);
  EXPECT_GE(console.shows - before, 37);
  EXPECT_EQ(Screen().Char(11, 3), 201);
  EXPECT_EQ(Screen().Char(13, 77), 188);
}

TEST_F(Draw, TheGrowthIsShownInOrderWithinItsTime) {
  struct Case {
    int top, bottom, left, right;
    std::size_t frames;
  } cases[] = {{1, 25, 1, 80, 39}, {11, 13, 3, 77, 37}, {5, 21, 32, 48, 8}};
  for (const auto& c : cases) {
    std::vector<int> corners;
    int cornerRow = 0;
    // Records the column of the first double top-left corner (201), scanning from the top row
    // down. The lambda holds references to this round's variables, so each round installs its own
    // before anything is drawn.
    console.onShow = [&](const ScreenMemory& m) {
      for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col)
          if (m.Char(row, col) == 201) {
            corners.push_back(col);
            cornerRow = row;
            return;
          }
    };
    // Removes the previous round's window, whose corner the scan could find first.
    ClearScreen();
    const double start = MonotonicTime();
    ExplodeWindow(c.top, c.bottom, c.left, c.right, FrameStyle::Double, Shadow::None);
    const double took = MonotonicTime() - start;
    // Every frame is shown, each wider than the one before, within 30 ms
    // and, for a small window, a millisecond a frame.
    ASSERT_EQ(corners.size(), c.frames) << c.left;
    for (std::size_t k = 1; k < corners.size(); ++k) EXPECT_LT(corners[k], corners[k - 1]);
    EXPECT_GE(cornerRow, c.top);
    EXPECT_LE(took, 0.030 + 1e-9) << c.left;
    // The lower bound is 8 ms for 8 frames, but 30 ms for 37 or 39, where a millisecond a frame
    // would pass the limit. The 1e-9 absorbs rounding.
    EXPECT_GE(took, std::min(0.030, 0.001 * static_cast<double>(c.frames)) - 1e-9) << c.left;
  }
}

TEST_F(Draw, WithoutAnimationTheWindowAppearsAtOnce) {
  test::ScopedEnv still{"VELM_ANIMATE", "0"};
  const int before = console.shows;
  const double start = MonotonicTime();
  ExplodeWindow(1, 25, 1, 80, FrameStyle::Double, Shadow::None);
  EXPECT_EQ(console.shows, before);  // nothing shown until the next wait
  EXPECT_EQ(MonotonicTime(), start);
  EXPECT_EQ(Screen().Char(1, 1), 201);
  EXPECT_EQ(Screen().Char(25, 80), 188);
  test::ScopedEnv animate{"VELM_ANIMATE", "1"};
  ExplodeWindow(1, 25, 1, 80, FrameStyle::Double, Shadow::None);
  // The first call showed nothing, so all 39 shows since the start come from this one.
  EXPECT_EQ(console.shows - before, 39);
}

TEST_F(Draw, ScreenStoreOperations) {
  FillWithLetters();
  Locate(12, 1);
  ScreenImage before = ReadScreenImage();
  ScreenStore(1, 0);
  DrawBox(3, 20, 3, 70, FrameStyle::Double, Shadow::Cast);
  Locate(2, 2);
  ScreenStore(1, 1);
  EXPECT_EQ(ReadScreenImage(), before);
  EXPECT_EQ(CursorRow(), 12);
  // Restoring a second time gives the same image: the stored copy is not used up.
  ScreenStore(1, 1);
  EXPECT_EQ(ReadScreenImage(), before);

  ScreenStore(7, 0);  // nothing
  ScreenStore(1, 7);  // nothing
  EXPECT_EQ(ReadScreenImage(), before);

  SetColor(7, 0);
  // With the cursor on row 12, operation 2 blanks row 11 in the current colour and leaves the
  // cursor at row 10, column 1. Row 12 itself stays.
  ScreenStore(1, 2);
  EXPECT_EQ(RowText(11), std::string(80, ' '));
  EXPECT_EQ(Screen().Attr(11, 40), 0x07);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(Screen().Char(12, 5), before[ScreenMemory::Index(12, 5)]);
}

TEST_F(Draw, WritingTheLastRowDoesNotScroll) {
  FillWithLetters();
  ScreenImage before = ReadScreenImage();
  // The 80 characters fill the bottom right cell as well, the place where a wrapping terminal
  // would scroll.
  PrintAt(25, 1, std::string(80, 'x'));
  for (int r = 1; r <= 24; ++r)
    EXPECT_EQ(RowText(r), [&] {
      std::string s;
      for (int c = 1; c <= 80; ++c) s += static_cast<char>(before[ScreenMemory::Index(r, c)]);
      return s;
    }()) << r;
  EXPECT_EQ(RowText(25), std::string(80, 'x'));
}

TEST_F(Draw, PositionsOffTheScreenAreRunTimeErrors) {
  EXPECT_THROW(Locate(26, 1), RunTimeError);
  EXPECT_THROW(Locate(1, 0), RunTimeError);
  EXPECT_THROW(ReadCellAttr(0, 5), RunTimeError);
  // 82 characters are wider than the 80 columns, so centred text would have to start left of
  // column 1.
  EXPECT_THROW(CenterText(5, std::string(82, 'x')), RunTimeError);
}

}  // namespace
}  // namespace velm
