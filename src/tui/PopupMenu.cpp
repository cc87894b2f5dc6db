#include "tui/PopupMenu.h"

#include "platform/PcKeys.h"
#include "platform/Video.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

int PopupMenu(const std::vector<std::string>& items, int style, int top, int left, int fg, int bg,
              int hiFg, int hiBg, const std::string& title) {
  int n = static_cast<int>(items.size());
  std::size_t w = 0;
  for (const auto& item : items) w = std::max(w, item.size());
  int bottom = top + n + 1;
  int right = left + static_cast<int>(w) + 1;
  if (IsColor) SetColor(fg, bg);
  DrawBox(top, bottom, left, right, style, 1);
  if (!title.empty()) {
    PrintAt(top, left + 1, "<" + title + ">");
    NewLine();
  }
  int selection = 1;
  int result = 0;
  // A click on an item chooses it; the wheel moves as Up and Down do.
  MouseKeys mouse;
  while (true) {
    for (int i = 1; i <= n; ++i) {
      DrawMenuItem(items[i - 1], w, i == selection, top + i, left + 1, {fg, bg, hiFg, hiBg});
      NewLine();
    }
    std::string key = WheelAsArrow(UpCaseKey(GetKey()));
    if (int item = ClickedItem(key, top + 1, n, left + 1, left + static_cast<int>(w))) {
      selection = item;
      result = item;
      break;
    }
    if (key == kKeyUp) {
      if (--selection < 1) selection = n;
    } else if (key == kKeyDown) {
      if (++selection > n) selection = 1;
    } else if (key == std::string(1, kEnter)) {
      result = selection;
      break;
    } else if (key == std::string(1, kEsc)) {
      result = 0;
      break;
    }
  }
  SetColor(7, 0);
  return result;
}

void DrawMenuItem(const std::string& item, std::size_t width, bool selected, int row, int col,
                  const MenuColors& colors, std::source_location where) {
  if (IsColor) {
    SetColor(selected ? colors.hiFg : colors.fg, selected ? colors.hiBg : colors.bg);
  } else {
    SetColor(selected ? 0 : 7, selected ? 7 : 0);
  }
  PrintAt(row, col, PadRight(item, width), where);
}

}  // namespace velm
