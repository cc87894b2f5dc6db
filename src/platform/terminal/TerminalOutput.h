#pragma once
// The screen side of the terminal console: shows the screen memory through
// curses, sending only the cells that changed (ScreenDiff.h), or the
// too-small notice while the terminal cannot hold the screen. Code page 437
// becomes the terminal's glyphs here.
#include <array>
#include <string_view>

#include "platform/dos/Descriptors.h"  // WriteAll, for the terminal outside curses
#include "platform/terminal/ScreenDiff.h"

namespace velm {

class TerminalOutput {
 public:
  // Sets up the colours and glyphs of the curses screen that has just
  // started. `colors` false keeps the terminal monochrome (NO_COLOR);
  // `pcPalette` false keeps the terminal's own sixteen colours where it has
  // more; `utf8` false draws with the terminal's line-drawing set and ASCII.
  void Start(bool colors, bool pcPalette, bool utf8);
  ColorDepth Depth() const { return depth_; }

  // Keeps the screen the program shows; Draw sends it.
  void Keep(const ScreenMemory& screen);
  bool HaveScreen() const { return haveLast_; }

  // Sends what changed since the last Draw (curses mode only).
  void Draw();
  // Sends everything again: after a resize, a redraw, and when curses mode
  // starts again; designates the terminal's line-drawing set first.
  void Repaint();
  // The terminal was given back: what it shows is no longer known.
  void Forget() { shown_.cellsValid = false; }

 private:
  void DrawCell(const CellWrite& cell);
  short PairFor(const CellLook& look);
  void ShowNotice();
  void SetCursor(int want);
  void DesignateLineDrawing();

  ColorDepth depth_ = ColorDepth::kNone;
  ScreenMemory last_;  // the latest screen the program showed
  bool haveLast_ = false;
  ShownScreen shown_;
  int cursorShown_ = -1;  // curs_set state: -1 unknown

  struct Glyph {
    wchar_t ch = L' ';
    bool lineDrawing = false;  // a letter of the terminal's line-drawing set
  };
  std::array<Glyph, 256> glyphs_{};
  std::array<short, 128> pairs_{};  // PC colours (CellLook::colors) -> pair; 0: none yet
  short nextPair_ = 1;
};

}  // namespace velm
