/*
 * Frames a list of items, puts the title over the top edge and leaves the choosing to MenuLoop,
 * whose result it returns.
 */
#include "tui/PopupMenu.h"

#include "platform/pc/PcKeys.h"
#include "platform/pc/Video.h"
#include "tui/Draw.h"

namespace velm {

int PopupMenu(const std::vector<std::string>& items, const MenuOptions& options) {
  const int n = static_cast<int>(items.size());
  const int w = static_cast<int>(MenuWidth(items));
  const int top = options.top;
  const int left = options.left;
  // The frame is drawn in the current colours, so they are set first.
  UseColors(options.colors.items);
  DrawBox(top, top + n + 1, left, left + w + 1, options.style, Shadow::Cast);
  if (!options.title.empty()) {
    PrintAt(top, left + 1, "<" + options.title + ">");
    NewLine();
  }
  int selection = 1;
  return MenuLoop(items, top, left, options.colors, selection);
}

}  // namespace velm
