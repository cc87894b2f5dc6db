#include "output/OutputMenu.h"

#include <string>
#include <vector>

#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "platform/Video.h"
#include "records/DataFile.h"
#include "tui/PopupMenu.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"

namespace velm {

void OutputMenu() {
  const std::vector<std::string> items = {" Output To Printer ", " Output To File",
                                          " Abort Output"};
  if (CheckEmpty() != 1) return;
  ScreenStore(1, 0);
  if (IsColor) SetColor(15, 5);
  int choice = PopupMenu(items, 2, 13, 16, 15, 5, 15, 0, "Output Source");
  // The menu goes before the next dialogue opens.
  ScreenStore(1, 1);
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
