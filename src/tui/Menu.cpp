/*
 * Draws a column of items and moves a highlight over it until one is chosen or Esc is pressed.
 * Each pass of the loop repaints all rows from the selection, reports it through the callback and
 * then blocks for one event, so a moved highlight shows only on the next pass.
 */
#include "tui/Menu.h"

#include <algorithm>

#include "platform/pc/Video.h"
#include "tui/Keyboard.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

std::size_t MenuWidth(const std::vector<std::string>& items) {
  std::size_t w = 0;
  for (const auto& item : items) w = std::max(w, item.size());
  return w;
}

void DrawMenuItem(const std::string& item, std::size_t width, bool selected, int row, int col,
                  const MenuColors& colors, std::source_location where) {
  if (IsColor) {
    const ColorPair c = ColorsOf(selected ? colors.highlight : colors.items).color;
    SetColor(c.fg, c.bg);
  } else {
    SetColor(selected ? 0 : 7, selected ? 7 : 0);
  }
  // Padding makes the highlight bar equally wide on every row, however short the item.
  PrintAt(row, col, PadRight(item, width), where);
}

int MenuLoop(const std::vector<std::string>& items, int top, int left, const MenuColors& colors,
             int& selection, const std::function<void(int)>& shown) {
  const int n = static_cast<int>(items.size());
  const std::size_t w = MenuWidth(items);
  int result = 0;
  while (true) {
    for (int i = 1; i <= n; ++i) {
      DrawMenuItem(items[i - 1], w, i == selection, top + i, left + 1, colors);
      NewLine();
    }
    if (shown) shown(selection);
    // A click on an item chooses it; the wheel moves as Up and Down do.
    const InputEvent event = GetKeyOrMouse();
    const std::string key = UpCaseKey(WheelAsArrow(event));
    // Item i stands on row top + i, so the first row is top + 1: with top 5, a click on row 7
    // gives 7 - 6 + 1 = 2.
    if (int item = ClickedItem(event, top + 1, n, left + 1, left + static_cast<int>(w))) {
      selection = item;
      // The loop ends without another pass, so the callback has to hear of the clicked item here.
      if (shown) shown(selection);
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

}  // namespace velm
