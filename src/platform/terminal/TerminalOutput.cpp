#include "platform/terminal/TerminalOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <string>

#include "platform/pc/Cp437.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/TerminalProbe.h"

namespace velm {

void TerminalOutput::Start(bool colors, bool pcPalette, bool utf8) {
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  depth_ = ColorDepth::kNone;
  if (colors && has_colors() && start_color() == OK && COLORS >= 8) {
    depth_ = COLORS >= 16 ? ColorDepth::kSixteen : ColorDepth::kEight;
    // A terminal that offers more than sixteen colours gets the PC's own, so
    // that the screens look as they were made whatever the terminal's theme.
    if (pcPalette && COLORS >= 0x1000000) {
      depth_ = ColorDepth::kDirect;
    } else if (pcPalette && COLORS >= 256) {
      depth_ = ColorDepth::kPalette;
    }
  }
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    Glyph& g = glyphs_[b];
    if (utf8) {
      auto ch = static_cast<wchar_t>(Cp437ToUnicode(byte));
      // A glyph the terminal's character set cannot show in one cell would
      // shift the rest of the row.
      g.ch = wcwidth(ch) == 1 ? ch : L'?';
    } else if (char line = LineDrawingOf(byte)) {
      g = {static_cast<wchar_t>(line), true};
    } else {
      g.ch = static_cast<wchar_t>(AsciiStandIn(byte));
    }
  }
}

void TerminalOutput::Keep(const ScreenMemory& screen) {
  last_ = screen;
  haveLast_ = true;
}

short TerminalOutput::PairFor(const CellLook& look) {
  short& p = pairs_[look.colors & 0x7F];
  if (p == 0) {
    // Pair 0 is the terminal's own colours; should the pairs run out, the
    // remaining combinations show in those. Direct colours need the pairs
    // that take any colour number.
    if (nextPair_ >= COLOR_PAIRS || init_extended_pair(nextPair_, look.fg, look.bg) != OK) return 0;
    p = nextPair_++;
  }
  return p;
}

void TerminalOutput::DrawCell(const CellWrite& cell) {
  const CellLook& look = cell.look;
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.reverse) a |= A_REVERSE;
  short pair = depth_ == ColorDepth::kNone ? 0 : PairFor(look);
  const Glyph& g = look.hidden ? glyphs_[' '] : glyphs_[cell.ch];
  wchar_t text[CCHARW_MAX + 1] = {g.ch, L'\0'};
  cchar_t c;
  if (g.lineDrawing) {
    // curses' own cell for the line-drawing letter carries what this
    // terminal needs for it (its alternate character set).
    attr_t acsAttrs = A_NORMAL;
    short acsPair = 0;
    getcchar(NCURSES_WACS(static_cast<unsigned char>(g.ch)), text, &acsAttrs, &acsPair, nullptr);
    a |= acsAttrs & ~A_COLOR;
  }
  setcchar(&c, text, a, pair, nullptr);
  // The last cell of the bottom row reports an error (the cursor cannot move
  // on) but is drawn.
  mvwadd_wch(stdscr, cell.row, cell.col, &c);
}

void TerminalOutput::SetCursor(int want) {
  if (want != cursorShown_ && curs_set(want) != ERR) cursorShown_ = want;
}

void TerminalOutput::ShowNotice() {
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, COLS);
  if (cursorShown_ != 0) SetCursor(0);
  wrefresh(stdscr);
  shown_.notice = true;
  shown_.cellsValid = false;
}

void TerminalOutput::Draw() {
  ScreenUpdate update = PlanScreenUpdate(shown_, last_, {LINES, COLS}, depth_);
  switch (update.kind) {
    case ScreenUpdate::Kind::kNothing:
      return;
    case ScreenUpdate::Kind::kNotice:
      ShowNotice();
      return;
    case ScreenUpdate::Kind::kScreen:
      break;
  }
  if (update.erase) werase(stdscr);
  for (const CellWrite& cell : update.cells) DrawCell(cell);
  shown_ = update.after;
  if (update.cursorVisible) wmove(stdscr, update.cursorRow, update.cursorCol);
  SetCursor(update.cursorVisible ? 1 : 0);
  wrefresh(stdscr);
}

void TerminalOutput::DesignateLineDrawing() {
  // The terminal's own sequence for it (ESC ) 0 on most). curses has sent
  // everything before it (a refresh ends with that), so it goes straight out.
  std::string enacs = CursesTerminfoString("enacs");
  if (!enacs.empty()) WriteAll(STDOUT_FILENO, enacs);
}

void TerminalOutput::Repaint() {
  // The first refresh after curses starts, or takes the terminal again after
  // a shell or a suspend, switches to the program's (alternate) screen. A
  // terminal may keep the line-drawing set apart for each screen, or reset
  // it on the switch, and would then draw the frames as letters; so a blank
  // refresh makes the switch, the set is designated on that screen, and only
  // then the screen is drawn. A redraw designates it again too.
  werase(stdscr);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  DesignateLineDrawing();
  shown_ = ShownScreen{};
  cursorShown_ = -1;
  if (haveLast_) {
    Draw();
  } else if (!TerminalFits({LINES, COLS})) {
    ShowNotice();
  } else {
    wrefresh(stdscr);
  }
}

}  // namespace velm
