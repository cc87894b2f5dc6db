#pragma once
// What the program's menus share: how a menu is placed and coloured, how an
// item row is drawn, and the loop that moves the highlight and takes the
// choice. The pop-up pick menu and the main menu are both made of these.
#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "tui/Colors.h"
#include "tui/Draw.h"

namespace velm {

// On a colour display the box, its title and the items stand in the items'
// colours and the highlighted item in the highlight's. A monochrome display
// keeps its colours for the box and shows the highlighted item black on light
// grey, the others light grey on black.
struct MenuColors {
  Role items;
  Role highlight;
};

// How a menu looks: its frame, its top-left corner (the main menu's box is
// centred when either is 0), its colours and the title on its top edge
// between "<" and ">" (an empty title shows nothing).
struct MenuOptions {
  FrameStyle style;
  int top, left;
  MenuColors colors;
  std::string title;
};

// The length of the longest item: the menu's inside width.
std::size_t MenuWidth(const std::vector<std::string>& items);

// One item row: the item padded to the width at (row, col), in the
// highlight's colours when it is the selected one.
void DrawMenuItem(const std::string& item, std::size_t width, bool selected, int row, int col,
                  const MenuColors& colors,
                  std::source_location where = std::source_location::current());

// Runs a menu whose items stand on the rows below `top` from column left + 1,
// items[0] being item 1. Draws the items with `selection` highlighted, calls
// `shown` with the highlighted item's number, then reads a key: Up and Down
// move the highlight round the list (so does the mouse wheel), Enter
// chooses it, and so does a click on an item; Esc gives 0, every other key
// and a click elsewhere only draw the items again. Keys typed before each look are
// discarded. Returns the choice with the colours 7 on 0; `selection` keeps
// the last highlighted item.
int MenuLoop(const std::vector<std::string>& items, int top, int left, const MenuColors& colors,
             int& selection, const std::function<void(int)>& shown = {});

}  // namespace velm
