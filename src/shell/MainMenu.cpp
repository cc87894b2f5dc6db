#include <algorithm>
#include <string>
#include <vector>

#include "platform/Video.h"
#include "shell/Shell.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/PopupMenu.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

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
  const std::string line{static_cast<char>(196), static_cast<char>(26)};
  return {" Add",          " Delete", " Edit", " List", " Print " + line, " Search " + line + " ",
          " Sort " + line, " File",   " Quit"};
}

}  // namespace

std::vector<std::string> HelpPage(int item) {
  std::vector<std::string> page;
  for (int line = 0; line < 9; ++line) {
    const char* text = (item >= 1 && item <= 9) ? kHelpText[item - 1][line] : nullptr;
    page.push_back(PadRight(text ? text : "", 52));
  }
  return page;
}

void HelpPanel(int item) {
  UseCellColors(8, 22);
  if (IsColor) SetForeground(0);
  std::vector<std::string> page = HelpPage(item);
  for (int row = 9; row <= 17; ++row) PrintAt(row, 23, page[row - 9]);
}

int MenuBox(const std::vector<std::string>& items, int style, int top, int left, int fg, int bg,
            int hiFg, int hiBg, const std::string& title) {
  int n = static_cast<int>(items.size());
  int w = 0;
  for (const auto& item : items) w = std::max(w, static_cast<int>(item.size()));
  bool centred = top == 0 || left == 0;
  if (centred) {
    top = 12 - RoundHalfEven(n, 2);
    left = 39 - RoundHalfEven(w, 2);
  }
  int bottom = top + n + 1;
  int right = left + w + 1;
  if (IsColor) SetColor(fg, bg);
  DrawBox(top, bottom, left, right, style, 1);
  PrintAt(bottom, left + 1,
          std::string("<") + static_cast<char>(24) + static_cast<char>(25) + " Enter>");
  if (!title.empty()) {
    std::string bracketed = "<" + title + ">";
    if (centred) {
      CenterText(top, bracketed);
    } else {
      PrintAt(top, left + 1, bracketed);
    }
  }
  if (MenuPos == 0) MenuPos = 1;
  if (IsColor) SetColor(15, 2);
  DrawBox(8, 18, 21, 76, 2, 1);
  int choice = 0;
  // A click on an item chooses it; the wheel moves as Up and Down do.
  MouseKeys mouse;
  while (true) {
    for (int i = 1; i <= n; ++i) {
      DrawMenuItem(items[i - 1], static_cast<std::size_t>(w), i == MenuPos, top + i, left + 1,
                   {fg, bg, hiFg, hiBg});
    }
    HelpPanel(MenuPos);
    std::string key = WheelAsArrow(UpCaseKey(GetKey()));
    if (int item = ClickedItem(key, top + 1, n, left + 1, left + w)) {
      MenuPos = static_cast<std::int16_t>(item);
      choice = item;
      break;
    }
    if (key == kKeyUp) {
      if (--MenuPos < 1) MenuPos = static_cast<std::int16_t>(n);
    } else if (key == kKeyDown) {
      if (++MenuPos > n) MenuPos = 1;
    } else if (key == std::string(1, kEnter)) {
      choice = MenuPos;
      break;
    } else if (key == std::string(1, kEsc)) {
      choice = 0;
      break;
    }
  }
  SetColor(7, 0);
  return choice;
}

std::int16_t MainMenu() {
  return static_cast<std::int16_t>(MenuBox(MenuItems(), 2, 8, 4, 14, 6, 15, 0, "Menu"));
}

}  // namespace velm
