/*
 * Runs the search menu and its check box dialogue around one shared byte, SearchFlags. SearchMenu
 * loads it from the settings file, RunSearch searches by it, and SearchSetup reads it again and
 * toggles its bits. Toggles act on the shared byte at once, so they hold for the next search even
 * after Esc; only Enter writes them to the file.
 */
#include "search/SearchMenu.h"

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Settings.h"
#include "search/SearchFlags.h"
#include "search/SearchRun.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/PopupMenu.h"
#include "tui/Text.h"

namespace velm {

namespace {

const std::vector<std::string> kMenuItems = {" Start Search ", " Setup Search", " Abort Search"};

// Line k stands for bit k - 1 of SearchFlags; the mark goes between the brackets.
const char* const kCheckLines[5] = {" [ ] First Name", " [ ] Last  Name", " [ ] CD Title",
                                    " [ ] Catagory", " [ ] Songs"};
constexpr int kLineWidth = 15;
constexpr int kFirstLineRow = 9;
constexpr int kCheckColumn = 33;
// The third character of a check line, between its brackets: 33 + 2.
constexpr int kMarkColumn = 35;

std::uint8_t LineBit(int line) {
  return static_cast<std::uint8_t>(1u << (line - 1));
}

std::string Mark(int line) {
  return (SearchFlags & LineBit(line)) ? "*" : " ";
}

void DrawSetup() {
  ShowAlert({.role = Role::Panel,
             .window = {7, 17, 20, 60, FrameStyle::Double, Opening::Draw},
             .lines = {{7, "<Search Field Setup>"},
                       {15,
                        std::string("<") + static_cast<char>(24) + "> <" + static_cast<char>(25) +
                            "> cursor, <SPACE> toggles",
                        Role::PanelNote},
                       {16, "<ENTER> saves, <ESC> aborts"}},
             .beep = false});
  UseColors(Role::Panel);
  for (int line = 1; line <= 5; ++line) {
    int row = kFirstLineRow + line - 1;
    PrintAt(row, kCheckColumn, PadRight(kCheckLines[line - 1], kLineWidth));
    PrintAt(row, kMarkColumn, Mark(line));
  }
}

}  // namespace

void SearchMenu() {
  if (CheckEmpty() == 0) return;
  {
    OpenFileGuard settings(OpenSettings());
    SearchFlags = ReadSetting(settings.Number(), kSearchFlagsRecord);
    // Closed before the menu appears, since SearchSetup opens the settings file for itself.
    settings.Close();
  }
  // The menu keeps its background in the first slot because RunSearch and SearchSetup save theirs
  // in the others while it is up.
  ScreenStore(Slot::First, SlotOp::Save);
  while (true) {
    int choice =
        PopupMenu(kMenuItems, {FrameStyle::Single, 14, 16, {Role::Light, Role::Plain}, "Search"});
    if (choice == 1) {
      RunSearch();
    } else if (choice == 2) {
      SearchSetup();
    } else {
      // Any choice but 1 or 2 leaves; after a search or a setup the loop shows the menu again.
      break;
    }
  }
  ScreenStore(Slot::First, SlotOp::Restore);
}

void SearchSetup() {
  // The file stays open while the user chooses, so Enter only has to write.
  OpenFileGuard settings(OpenSettings());
  SearchFlags = ReadSetting(settings.Number(), kSearchFlagsRecord);
  int line = 1;
  ScreenStore(Slot::Second, SlotOp::Save);
  DrawSetup();
  while (true) {
    int row = kFirstLineRow + line - 1;
    // Done on every pass, so the cursor follows the chosen line and returns to the mark after one
    // is printed.
    Locate(row, kMarkColumn);
    ShowCursor(true);
    std::string key = UpCaseKey(GetKey());
    if (key == " ") {
      SearchFlags ^= LineBit(line);
      PrintAt(row, kMarkColumn, Mark(line));
    } else if (key == kKeyUp) {
      if (--line < 1) line = 5;
    } else if (key == kKeyDown) {
      if (++line > 5) line = 1;
    } else if (key == std::string(1, kEnter)) {
      // Bits 5 to 7 go back to the file as they came from it.
      const std::uint8_t flags = SearchFlags;
      // The open file is the source of the copy that replaces it, so it must not be closed before
      // this call.
      WriteSettings(settings.Number(), kSearchFlagsRecord, &flags, 1);
      break;
    } else if (key == std::string(1, kEsc)) {
      break;
    }
  }
  ScreenStore(Slot::Second, SlotOp::Restore);
  Locate(1, 1);
  ShowCursor(false);
  settings.Close();
}

}  // namespace velm
