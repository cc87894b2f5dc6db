#include "platform/TerminalOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cwchar>

#include "platform/Cp437.h"
#include "platform/Curses.h"

namespace velm {

void TerminalOutput::Start(bool colors) {
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  depth_ = ColorDepth::kNone;
  if (colors && has_colors() && start_color() == OK && COLORS >= 8) {
    depth_ = COLORS >= 16 ? ColorDepth::kSixteen : ColorDepth::kEight;
  }
  for (int b = 0; b < 256; ++b) {
    auto ch = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    // A glyph the terminal's character set cannot show in one cell would
    // shift the rest of the row.
    glyphs_[b] = wcwidth(ch) == 1 ? ch : L'?';
  }
}

void TerminalOutput::Keep(const ScreenMemory& screen) {
  last_ = screen;
  haveLast_ = true;
}

short TerminalOutput::PairFor(int fg, int bg) {
  short& p = pairs_[fg * 8 + bg];
  if (p == 0) {
    // Pair 0 is the terminal's own colours; should the pairs run out, the
    // remaining combinations show in those.
    if (nextPair_ >= COLOR_PAIRS) return 0;
    init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg));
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
  short pair = depth_ == ColorDepth::kNone ? 0 : PairFor(look.fg, look.bg);
  wchar_t text[2] = {look.hidden ? L' ' : glyphs_[cell.ch], L'\0'};
  cchar_t c;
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

void TerminalOutput::Repaint() {
  clearok(curscr, TRUE);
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
