#pragma once
// A short vertical pick list in a framed, shadowed box with a title on its
// top edge. Returns the item chosen with Enter (1-n) or 0 for Esc.
#include <string>
#include <vector>

namespace velm {

// items[0] is item 1.
int PopupMenu(const std::vector<std::string>& items, int style, int top, int left, int fg, int bg,
              int hiFg, int hiBg, const std::string& title);

}  // namespace velm
