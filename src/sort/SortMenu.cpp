/*
 * Runs a pop-up menu in a loop that starts the sort, changes its stored field and order, or shows
 * them. Choices travel as item numbers: SortFieldSetup stores the numbers PopupMenu returned
 * through WriteSortSettings, and SortInformation and ConfirmSort read them back. Screens nest by
 * slot, Second under the menu and Third under the setup menus and the information window, so a
 * level is wiped without redrawing what lies below.
 */
#include "sort/SortMenu.h"

#include <string>
#include <vector>

#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "sort/SortRun.h"
#include "sort/SortSettings.h"
#include "tui/Dialog.h"
#include "tui/PopupMenu.h"
#include "tui/Text.h"

namespace velm {

namespace {

std::vector<std::string> SortItems() {
  return {" Begin Sort",
          std::string(" Sort Field Setup ") + static_cast<char>(196) + static_cast<char>(26) + " ",
          " Sort Information", " Abort Sort"};
}

// An item's position plus one is the value stored for it, so the first four must follow field
// values 1 to 4 and the abort item must stay fifth, where SortFieldSetup tests for it.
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
  ScreenStore(Slot::Third, SlotOp::Save);
  SortSettings chosen;
  int field = PopupMenu(FieldItems(),
                        {FrameStyle::Single, 17, 38, {Role::Panel, Role::MenuBar}, "Sort Field"});
  // The field menu is left on the screen here; SortMenu wipes it by restoring slot Second.
  if (field == 0 || field == 5) return true;
  chosen.field = static_cast<std::uint8_t>(field);
  ScreenStore(Slot::Third, SlotOp::Restore);
  int order = PopupMenu(OrderItems(),
                        {FrameStyle::Single, 17, 38, {Role::Info, Role::MenuBar}, "Sort Order"});
  // Nothing is written yet, so giving up here drops the new field too and keeps the stored pair.
  if (order == 0 || order == 3) return true;
  chosen.order = static_cast<std::uint8_t>(order);
  WriteSortSettings(chosen);
  return false;
}

void SortInformation() {
  SortSettings stored = ReadSortSettings();
  // A stored 2 takes element 1, " Artist Last Name"; the range test comes first because 0 would
  // index before the list.
  const std::string field =
      stored.FieldValid() ? TrimRight(FieldItems()[stored.field - 1]) : kNotSet;
  const std::string order =
      stored.OrderValid() ? TrimRight(OrderItems()[stored.order - 1]) : kNotSet;
  ShowMessage({.slot = Slot::Third,
               .role = Role::Question,
               .window = {10, 15, 20, 60, FrameStyle::Double},
               .lines = {{10, "<Data Sort Configuration>"},
                         {12, "Field: " + field, Role::Info, 28},
                         {13, "Order: " + order, std::nullopt, 28}},
               .beep = false});
}

}  // namespace

void SortMenu() {
  if (CheckEmpty() == 0) return;
  ScreenStore(Slot::Second, SlotOp::Save);
  bool done = false;
  while (true) {
    int choice = PopupMenu(SortItems(),
                           {FrameStyle::Single, 15, 16, {Role::Light, Role::Plain}, "Sort File"});
    if (choice == 0) {
      // Leaving without a choice gives back only what the menu covered, while the exit below also
      // restores the main screen.
      ScreenStore(Slot::Second, SlotOp::Restore);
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
    ScreenStore(Slot::Second, SlotOp::Restore);
    if (done) {
      ScreenStore(Slot::MainScreen, SlotOp::Restore);
      return;
    }
  }
}

}  // namespace velm
