/*
 * Draws the main menu and, beside it, a help panel that follows the highlight. MainMenu passes the
 * items to MenuBox, which draws both boxes and leaves the keys to MenuLoop; a callback from there
 * records the highlight in MenuPos and repaints the panel. Items are numbered from 1, and their
 * order has to agree between MenuItems, kHelpText and the switch of RunMenuChoice.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/Video.h"
#include "shell/Shell.h"
#include "tui/Colors.h"
#include "tui/Draw.h"
#include "tui/Menu.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

// Indexed by item number less one, then by line. Lines left out of a page are null pointers, which
// HelpPage turns into blank lines.
const char* const kHelpText[9][9] = {
    {"          ADD A COMPACT DISC TO DATA BASE", "",
     "    This option facilitates the addition of compact",
     "disc titles to the  currently chosen data base file", "name and location."},
    {"        DELETE A COMPACT DISC FROM DATA BASE", "",
     "     This option allows the removal of compact disc",
     " titles from the currently  selected data base file", " name and location."},
    {"          EDIT AN EXISTING DATA BASE ENTRY", "",
     "    Chose this menu option if  you desire to make an",
     "alteration to a preexisting data base entry. Changes",
     "are not written to disk unless expressly directed."},
    {"          COMPACT DISC INFORMATION OUTPUT", "",
     "     Chose this menu option to reveal saved compact",
     " disc information. Output is accomplished using the", " screen as the output medium."},
    {"          COMPACT DISC INFORMATION OUTPUT", "",
     "     Chose this menu option to reveal saved compact",
     " disc information. Output is accomplished using the",
     " printer or a disk file as the output medium."},
    {"       SEARCH DATA ITEMS FOR MATCHING STRING", "",
     "    Use this menu option  to search for user entered",
     "text string or to set the search field flags. Search",
     "flags  specify what  data fields are to be searched,", "such as artist or catagory."},
    {"              SORT DATA BASE ENTRIES", "",
     "    Sorting the data base is accomplished by chosing",
     "this menu option. Sort may be accomplished on artist",
     "name, CD title or catagory in acsending or desending", "alphabetical order."},
    {"                 FILE SPECIFICATION", "",
     "    Use this menu option to change data input/output",
     "from currently selected data file to  a user defined", "path and file name."},
    {"            TERMINATE PROGRAM EXECUTION", "",
     "    WARNING! Chosing this option will end program",
     "operation  and return  the system to DOS control.",
     "    Be sure this is the desired action before you",
     "press the Enter key. There is no turning back the",
     "the hands of time. This decision is final!"},
};

std::vector<std::string> MenuItems() {
  // The casts are needed because 196 does not fit a signed char and a braced list refuses to
  // narrow it. This tail marks the items that open a further menu.
  const std::string line{static_cast<char>(196), static_cast<char>(26)};
  return {" Add",          " Delete", " Edit", " List", " Print " + line, " Search " + line + " ",
          " Sort " + line, " File",   " Quit"};
}

}  // namespace

std::vector<std::string> HelpPage(int item) {
  std::vector<std::string> page;
  for (int line = 0; line < 9; ++line) {
    // An item outside 1 to 9 gives a page of nine blank lines instead of a read beyond the table.
    const char* text = (item >= 1 && item <= 9) ? kHelpText[item - 1][line] : nullptr;
    // Padding to the full width lets a short line wipe out what the page before it left there.
    page.push_back(PadRight(text ? text : "", 52));
  }
  return page;
}

void HelpPanel(int item) {
  UseCellColors(8, 22);
  UseForeground(Role::HelpText);
  std::vector<std::string> page = HelpPage(item);
  // The text fills rows 9 to 17 and columns 23 to 74, inside the frame that MenuBox draws at rows
  // 8 to 18 and columns 21 to 76.
  for (int row = 9; row <= 17; ++row) PrintAt(row, 23, page[row - 9]);
}

int MenuBox(const std::vector<std::string>& items, const MenuOptions& options) {
  const int n = static_cast<int>(items.size());
  const int w = static_cast<int>(MenuWidth(items));
  int top = options.top;
  int left = options.left;
  // A zero in either place centres the box both ways, so the other value is then ignored.
  const bool centred = top == 0 || left == 0;
  if (centred) {
    top = 12 - RoundHalfEven(n, 2);
    left = 39 - RoundHalfEven(w, 2);
  }
  // One row for each item and one for each edge: nine items from row 8 put the bottom edge on row
  // 18, level with the help box.
  const int bottom = top + n + 1;
  UseColors(options.colors.items);
  DrawBox(top, bottom, left, left + w + 1, options.style, Shadow::Cast);
  PrintAt(bottom, left + 1,
          std::string("<") + static_cast<char>(24) + static_cast<char>(25) + " Enter>");
  if (!options.title.empty()) {
    const std::string bracketed = "<" + options.title + ">";
    if (centred) {
      CenterText(top, bracketed);
    } else {
      PrintAt(top, left + 1, bracketed);
    }
  }
  // Zero means that no menu has been shown yet; the highlight then starts on the first item.
  if (MenuPos == 0) MenuPos = 1;
  UseColors(Role::HelpBox);
  DrawBox(8, 18, 21, 76, FrameStyle::Double, Shadow::Cast);
  // The help panel follows the highlight, which MenuPos keeps between calls.
  int selection = MenuPos;
  // MenuPos is kept by the callback and not taken from the result, because the result can be 0,
  // which leads to the quit question. The next menu then still opens on the item last highlighted.
  return MenuLoop(items, top, left, options.colors, selection, [](int item) {
    MenuPos = static_cast<std::int16_t>(item);
    HelpPanel(item);
  });
}

std::int16_t MainMenu() {
  return static_cast<std::int16_t>(
      MenuBox(MenuItems(), {FrameStyle::Double, 8, 4, {Role::MainMenu, Role::MenuBar}, "Menu"}));
}

}  // namespace velm
