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
void ClearBlock(int top, int bottom, int left, int right);

// Frame styles 1 single, 2 double, 3 solid block, 4 single grid, 5 double
// grid; any other style draws a blank rectangle.
void DrawBox(int top, int bottom, int left, int right, int style, int shadow);
void ExplodeWindow(int top, int bottom, int left, int right, int style, int shadow);
void UseCellColors(int row, int col);

// The frames ExplodeWindow draws before the final box, for a box.
struct BoxFrame {
  int top, bottom, left, right;
};
std::vector<BoxFrame> ExplodeFrames(int top, int bottom, int left, int right);

}  // namespace velm
