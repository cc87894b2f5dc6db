#pragma once
// The screen side of the terminal console: shows the screen memory through
// curses, sending only the cells that changed (ScreenDiff.h), or the
// too-small notice while the terminal cannot hold the screen. Code page 437
// becomes the terminal's glyphs here.
#include <array>
#include <string_view>

#include "platform/Descriptors.h"  // WriteAll, for the terminal outside curses
#include "platform/ScreenDiff.h"

namespace velm {

class TerminalOutput {
 public:
  // Sets up the colours and glyphs of the curses screen that has just
  // started; `colors` false keeps the terminal monochrome (NO_COLOR).
  void Start(bool colors);
  ColorDepth Depth() const { return depth_; }

  // Keeps the screen the program shows; Draw sends it.
  void Keep(const ScreenMemory& screen);
  bool HaveScreen() const { return haveLast_; }

  // Sends what changed since the last Draw (curses mode only).
  void Draw();
  // Sends everything again: after a resize, and when curses mode starts again.
  void Repaint();
  // The terminal was given back: what it shows is no longer known.
  void Forget() { shown_.cellsValid = false; }

 private:
  void DrawCell(const CellWrite& cell);
  short PairFor(int fg, int bg);
  void ShowNotice();
  void SetCursor(int want);

  ColorDepth depth_ = ColorDepth::kNone;
  ScreenMemory last_;  // the latest screen the program showed
  bool haveLast_ = false;
  ShownScreen shown_;
  int cursorShown_ = -1;  // curs_set state: -1 unknown

  std::array<wchar_t, 256> glyphs_{};
  std::array<short, 16 * 8> pairs_{};  // (fg, bg) -> colour pair; 0: none yet
  short nextPair_ = 1;
};

}  // namespace velm
