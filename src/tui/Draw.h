#pragma once
// Placing text on the screen, and framed, shadowed and exploding windows.
#include <source_location>
#include <string>
#include <vector>

namespace velm {

void PrintAt(int row, int col, const std::string& text,
             std::source_location where = std::source_location::current());
// Column 41 minus half the length (halves to the even neighbour).
void CenterText(int row, const std::string& text,
                std::source_location where = std::source_location::current());
int CenterColumn(int length);

// A rectangle of the screen: its first and last rows (1-25) and its first
// and last columns (1-80), edges included.
struct Box {
  int top, bottom, left, right;
};

// Spaces in the current colours over the whole box.
void ClearBlock(const Box& box);

// The frames a box is drawn with. A value outside these draws a blank
// rectangle in the current colours.
enum class FrameStyle : int {
  Single = 1,      // single line
  Double = 2,      // double line
  Solid = 3,       // solid block
  SingleGrid = 4,  // single lines crossing inside: a patterned background
  DoubleGrid = 5,  // double lines crossing inside
};

// A cast shadow is two columns on the right and one row below, showing what
// lies there in dark grey on black.
enum class Shadow : int { None = 0, Cast = 1 };

// The box's frame and inside. With a cast shadow the current colours are the
// box's again afterwards.
void DrawBox(const Box& box, FrameStyle style, Shadow shadow);
// A series of boxes growing from the centre, each one shown, then the box
// itself; the whole growth takes at most 30 ms. With VELM_ANIMATE=0 in the
// environment the box appears at once.
void ExplodeWindow(const Box& box, FrameStyle style, Shadow shadow);
// False when VELM_ANIMATE is 0: windows open without their growing frames.
bool WindowsAnimate();
void UseCellColors(int row, int col);

// The frames ExplodeWindow draws before the final box, for a box.
std::vector<Box> ExplodeFrames(const Box& box);

}  // namespace velm
