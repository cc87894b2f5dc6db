#include "sort/SortMenu.h"

#include <string>
#include <vector>

#include "platform/Video.h"
#include "records/DataFile.h"
#include "sort/SortRun.h"
#include "sort/SortSettings.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/PopupMenu.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

std::vector<std::string> SortItems() {
  return {" Begin Sort",
          std::string(" Sort Field Setup ") + static_cast<char>(196) + static_cast<char>(26) + " ",
          " Sort Information", " Abort Sort"};
}

const std::vector<std::string>& FieldItems() {
  static const std::vector<std::string> items = {" Artist First Name ", " Artist Last Name",
                                                 " Disc Title", " Catagory", " Abort Change"};
  return items;
}

const std::vector<std::string>& OrderItems() {
  static const std::vector<std::string> items = {" Ascending (A to Z) ", " Decending (Z to A)",
                                                 " Abort Change"};
  return items;
}

// A stored value without an item to name it (never set up, or a stray byte).
const char* const kNotSet = " Not set";

// Both menus open beside the arrow of the Sort Field Setup item. True when
// the menu is to close: a field or an order was not chosen.
bool SortFieldSetup() {
  ScreenStore(3, 0);
  SortSettings chosen;
  int field = PopupMenu(FieldItems(), 1, 17, 38, 15, 5, 15, 0, "Sort Field");
  if (field == 0 || field == 5) return true;
  chosen.field = static_cast<std::uint8_t>(field);
  ScreenStore(3, 1);
  int order = PopupMenu(OrderItems(), 1, 17, 38, 15, 1, 15, 0, "Sort Order");
  if (order == 0 || order == 3) return true;
  chosen.order = static_cast<std::uint8_t>(order);
  WriteSortSettings(chosen);
  return false;
}

void SortInformation() {
  ScreenStore(3, 0);
  SortSettings stored = ReadSortSettings();
  if (IsColor) SetColor(14, 1);
  ExplodeWindow(10, 15, 20, 60, 2, 1);
  CenterText(10, "<Data Sort Configuration>");
  if (IsColor) SetColor(15, 1);
  PrintAt(12, 28,
          "Field: " + (stored.FieldValid() ? TrimRight(FieldItems()[stored.field - 1]) : kNotSet));
  PrintAt(13, 28,
          "Order: " + (stored.OrderValid() ? TrimRight(OrderItems()[stored.order - 1]) : kNotSet));
  WaitKey();
  ScreenStore(3, 1);
}

}  // namespace

void SortMenu() {
  if (CheckEmpty() == 0) return;
  ScreenStore(2, 0);
  bool done = false;
  while (true) {
    int choice = PopupMenu(SortItems(), 1, 15, 16, 0, 7, 7, 0, "Sort File");
    if (choice == 0) {
      ScreenStore(2, 1);
      return;
    }
    switch (choice) {
      case 1:
        // PassWriteModeTest puts the main screen back itself on a refusal.
        if (PassWriteModeTest()) ConfirmSort();
        done = true;
        break;
      case 2:
        done = SortFieldSetup();
        break;
      case 3:
        SortInformation();
        break;
      default:
        done = true;
        break;
    }
    ScreenStore(2, 1);
    if (done) {
      ScreenStore(4, 1);
      return;
    }
  }
}

}  // namespace velm
