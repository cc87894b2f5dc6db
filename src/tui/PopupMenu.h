#pragma once
// A short vertical pick list in a framed, shadowed box with a title on its
// top edge. Returns the item chosen with Enter (1-n) or 0 for Esc.
#include <string>
#include <vector>

#include "tui/Menu.h"

namespace velm {

// items[0] is item 1; the highlight starts on item 1 at every call. The
// screen under the menu is not restored: the caller saves it first.
int PopupMenu(const std::vector<std::string>& items, const MenuOptions& options);

}  // namespace velm
