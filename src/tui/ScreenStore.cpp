#include "tui/ScreenStore.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc/Video.h"
#include "tui/Draw.h"

namespace velm {

namespace {
std::array<ScreenSlot, 7> gSlots;  // 1-6 used
}  // namespace

void ScreenStore(int slot, int operation) {
  if (slot < 1 || slot > 6) return;
  ScreenSlot& s = gSlots[slot];
  // Any operation number names one of the four or nothing.
  const auto op = static_cast<SlotOp>(operation);
  switch (op) {
    case SlotOp::Save:
      s.Image = ReadScreenImage();
      s.Row = static_cast<std::int16_t>(CursorRow());
      s.Col = static_cast<std::int16_t>(CursorColumn());
      s.Used = 1;
      return;
    case SlotOp::Restore:
    case SlotOp::RestoreAndRelease:
      WriteScreenImage(s.Image);
      Locate(s.Row, s.Col);
      if (op == SlotOp::RestoreAndRelease) s.Used = 0;
      break;
    case SlotOp::RestoreForExit:
      WriteScreenImage(s.Image);
      // The row that held the starting command is blanked; with the cursor on
      // the top rows there is no such row and the cursor stays on row 1.
      if (s.Row - 1 >= 1) PrintAt(s.Row - 1, 1, std::string(kScreenCols, ' '));
      Locate(std::max(1, s.Row - 2), s.Col);
      break;
    default:
      return;
  }
  if (slot == static_cast<int>(Slot::StartScreen) && op != SlotOp::Restore) GiveBackTerminal();
}

void ResetScreenSlots() {
  gSlots = {};
}

}  // namespace velm
