#pragma once
// A short vertical pick list in a framed, shadowed box with a title on its
// top edge. Returns the item chosen with Enter (1-n) or 0 for Esc.
#include <cstddef>
#include <source_location>
#include <string>
#include <vector>

namespace velm {

// items[0] is item 1.
int PopupMenu(const std::vector<std::string>& items, int style, int top, int left, int fg, int bg,
              int hiFg, int hiBg, const std::string& title);

// The colours of a menu's items: fg on bg, the selected one hiFg on hiBg.
struct MenuColors {
  int fg, bg, hiFg, hiBg;
};

// One item row of a menu, as PopupMenu and the main menu draw theirs: the
// item padded to the width at (row, col), the selected one in the highlight
// colours. A monochrome display shows the selected item black on light grey
// and the others light grey on black.
void DrawMenuItem(const std::string& item, std::size_t width, bool selected, int row, int col,
                  const MenuColors& colors,
                  std::source_location where = std::source_location::current());

}  // namespace velm
