#pragma once
// The PC text screen as plain data: 25 x 80 cells of a code page 437 byte and
// an attribute byte, the cursor and the current colours.
#include <array>
#include <cstdint>

namespace velm {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Cells in row order, each as its character byte followed by its attribute byte.
using ScreenImage = std::array<std::uint8_t, kScreenRows * kScreenCols * 2>;

struct ScreenMemory {
  ScreenImage cells{};
  int row = 1;  // cursor, 1-based
  int col = 1;
  bool cursorVisible = true;
  std::uint8_t attr = 0x07;  // current colours as an attribute byte

  static constexpr int Index(int row, int col) { return ((row - 1) * kScreenCols + (col - 1)) * 2; }
  std::uint8_t Char(int r, int c) const { return cells[Index(r, c)]; }
  std::uint8_t Attr(int r, int c) const { return cells[Index(r, c) + 1]; }
};

// A blank screen: spaces in light grey on black.
ScreenImage BlankImage();

}  // namespace velm
