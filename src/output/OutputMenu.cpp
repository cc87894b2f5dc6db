/*
 * Offers the places a listing can go to and starts the chosen one, provided CheckEmpty lets it.
 */
#include "output/OutputMenu.h"

#include <string>
#include <vector>

#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "tui/PopupMenu.h"
#include "tui/ScreenStore.h"

namespace velm {

void OutputMenu() {
  const std::vector<std::string> items = {" Output To Printer ", " Output To File",
                                          " Abort Output"};
  // Leaving before the screen is saved means there is nothing to restore.
  if (CheckEmpty() != 1) return;
  ScreenStore(Slot::First, SlotOp::Save);
  UseColors(Role::Panel);
  int choice =
      PopupMenu(items, {FrameStyle::Double, 13, 16, {Role::Panel, Role::MenuBar}, "Output Source"});
  // The menu goes before the next dialogue opens.
  ScreenStore(Slot::First, SlotOp::Restore);
  // Choices count from 1 in the order of items, so reordering the texts means reordering these
  // cases.
  switch (choice) {
    case 1:
      PrintListing();
      break;
    case 2:
      WriteReportFile();
      break;
    default:  // Abort Output or Esc
      break;
  }
}

}  // namespace velm
