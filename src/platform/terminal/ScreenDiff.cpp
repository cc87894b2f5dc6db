#include "platform/terminal/ScreenDiff.h"

namespace velm {

const char* const kTooSmallNotice =
    "Velmora needs a terminal of at least 80 x 24; please enlarge it.";

namespace {

// Perceived brightness of the PC palette colours (0-15), to tell which
// attributes look like reverse video on a terminal without colours.
int Brightness(int pc) {
  int hi = (pc & 8) ? 0x55 : 0;
  int lo = (pc & 8) ? 0xFF : 0xAA;
  int r = (pc & 4) ? lo : hi;
  int g = (pc & 2) ? lo : hi;
  int b = (pc & 1) ? lo : hi;
  if (pc == 6) g = 0x55;  // brown, not dark yellow
  return 299 * r + 587 * g + 114 * b;
}

}  // namespace

CellLook LookOf(std::uint8_t attr, ColorDepth depth) {
  CellLook look;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  look.blink = (attr & 0x80) != 0;
  look.colors = attr & 0x7F;
  if (depth == ColorDepth::kNone) {
    look.fg = 7;
    look.bg = 0;
    look.bold = (fg & 8) != 0;
    look.reverse = bg != 0 && Brightness(bg) > Brightness(fg);
    look.hidden = fg == bg;
    return look;
  }
  if (depth == ColorDepth::kPalette) {
    look.fg = kPcPalette256[fg];
    look.bg = kPcPalette256[bg];
    return look;
  }
  if (depth == ColorDepth::kDirect) {
    // A direct-colour terminal description (xterm-direct) keeps the numbers
    // 0 to 7 for the eight colours of the terminal's theme, so the PC's
    // black (0x000000) would come out as the theme's black: it goes as the
    // nearest value that is taken as a colour of its own.
    auto direct = [](int rgb) { return rgb < 8 ? kDirectBlack : rgb; };
    look.fg = direct(kPcRgb[fg]);
    look.bg = direct(kPcRgb[bg]);
    return look;
  }
  look.fg = PcToAnsiColor(fg);
  look.bg = PcToAnsiColor(bg);
  if (depth == ColorDepth::kEight && look.fg >= 8) {
    look.fg -= 8;
    look.bold = true;
  }
  return look;
}

int TerminalRowFor(int screenRow, int terminalRows) {
  if (screenRow < 1 || screenRow > kScreenRows || terminalRows < kScreenRows - 1) return -1;
  if (terminalRows == kScreenRows - 1) return screenRow == 1 ? -1 : screenRow - 2;
  return screenRow - 1;
}

bool TerminalFits(TerminalSize size) {
  return size.rows >= kScreenRows - 1 && size.cols >= kScreenCols;
}

ScreenUpdate PlanScreenUpdate(const ShownScreen& before, const ScreenMemory& next,
                              TerminalSize size, ColorDepth depth) {
  ScreenUpdate update;
  if (!TerminalFits(size)) {
    update.after = before;
    if (before.notice) return update;
    update.kind = ScreenUpdate::Kind::kNotice;
    update.after.notice = true;
    update.after.cellsValid = false;
    return update;
  }
  update.kind = ScreenUpdate::Kind::kScreen;
  bool known = before.cellsValid;
  if (before.notice) {
    update.erase = true;
    known = false;
  }
  const ScreenImage& cells = next.cells;
  for (int r = 1; r <= kScreenRows; ++r) {
    int tr = TerminalRowFor(r, size.rows);
    if (tr < 0) continue;
    for (int c = 1; c <= kScreenCols; ++c) {
      int i = ScreenMemory::Index(r, c);
      if (known && before.cells[i] == cells[i] && before.cells[i + 1] == cells[i + 1]) continue;
      update.cells.push_back(CellWrite{tr, c - 1, cells[i], LookOf(cells[i + 1], depth)});
    }
  }
  int cursorRow = TerminalRowFor(next.row, size.rows);
  update.cursorVisible =
      next.cursorVisible && cursorRow >= 0 && next.col >= 1 && next.col <= kScreenCols;
  if (update.cursorVisible) {
    update.cursorRow = cursorRow;
    update.cursorCol = next.col - 1;
  }
  update.after.cells = cells;
  update.after.cellsValid = true;
  update.after.notice = false;
  return update;
}

}  // namespace velm
