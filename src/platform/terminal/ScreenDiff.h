#pragma once
// What the terminal has to be sent to show the screen memory: the look of an
// attribute byte on a terminal with so many colours, the rows a terminal of
// a given size shows, and the cells that changed since the last showing. No
// terminal is touched here; TerminalOutput carries out the result.
#include <cstdint>
#include <vector>

#include "platform/pc/Console.h"
#include "platform/pc/Screen.h"

namespace velm {

// How many colours the terminal shows.
enum class ColorDepth {
  kNone,     // monochrome terminal, or NO_COLOR set
  kEight,    // ANSI 0-7; bright foregrounds in bold
  kSixteen,  // ANSI 0-15
  kPalette,  // 256 colours: the PC colours as fixed entries of the palette
  kDirect,   // direct colour: the PC colours as their red, green and blue
};

// The palette entries of a 256-colour terminal nearest to the PC colours
// (0-15), and the PC's own colours as 0xRRGGBB.
constexpr int kPcPalette256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                   240, 63, 83, 87, 203, 207, 227, 231};
constexpr int kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The PC's black on a direct-colour terminal, where 0 to 7 stand for the
// terminal's own eight colours: the nearest grey the terminal draws as given.
constexpr int kDirectBlack = 0x010101;

// How one attribute byte looks on the terminal: the terminal's colour numbers
// (ANSI 0-15, palette entries or 0xRRGGBB as the depth has it; unused when
// there are no colours) and the video attributes.
struct CellLook {
  int fg = 7;
  int bg = 0;
  int colors = 0x07;  // the PC foreground + 16 * background: one per colour pair
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // foreground as the background: shown as a blank
};

// The PC palette orders its bits blue, green, red; ANSI red, green, blue.
// The brightness bit (8) stays.
constexpr int PcToAnsiColor(int pc) {
  return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

CellLook LookOf(std::uint8_t attr, ColorDepth depth);

// The terminal row (from 0) on which a screen row (1-25) is shown, or -1 when
// it is not shown. A terminal of exactly 24 rows shows rows 2 to 25: row 1
// only ever holds the top line of a full-screen frame. A smaller terminal
// shows nothing of the screen.
int TerminalRowFor(int screenRow, int terminalRows);

// True when the terminal is big enough to show the screen.
bool TerminalFits(TerminalSize size);

// The line shown instead of the screen while the terminal is too small.
extern const char* const kTooSmallNotice;

// What the terminal shows, as far as the console knows.
struct ShownScreen {
  bool cellsValid = false;  // `cells` is what the terminal shows of the screen
  ScreenImage cells{};
  bool notice = false;  // the too-small notice is shown instead of the screen
};

// One cell to send, at a terminal row and column counted from 0.
struct CellWrite {
  int row = 0;
  int col = 0;
  std::uint8_t ch = ' ';  // code page 437
  CellLook look;
};

struct ScreenUpdate {
  enum class Kind {
    kNothing,  // the notice is shown already and the terminal is still too small
    kNotice,   // clear the terminal and show the notice, cursor hidden
    kScreen,   // the cells below, then the cursor
  };
  Kind kind = Kind::kNothing;
  bool erase = false;  // clear the terminal before the cells (the notice goes)
  std::vector<CellWrite> cells;
  bool cursorVisible = false;
  int cursorRow = 0;  // terminal row and column from 0, when visible
  int cursorCol = 0;
  ShownScreen after;  // what the terminal shows once the update is sent
};

// The update that brings the terminal from `before` to `next`: only cells
// whose character or attribute changed (all of them when `before` knows
// nothing), on the rows the terminal shows.
ScreenUpdate PlanScreenUpdate(const ShownScreen& before, const ScreenMemory& next,
                              TerminalSize size, ColorDepth depth);

}  // namespace velm
