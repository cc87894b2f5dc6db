/*
 * Lets the user switch data files: a dialog takes a typed name, reduces it to an upper-case name
 * ending in .DAT and stores it in DataFile. Typing DIR lays a scrolling list of the existing files
 * over the dialog; the list is only for looking and hands no choice back. The dialog restores the
 * screen from the first slot and the list from the second, so the two can nest.
 */
#include "files/ChooseDataFile.h"

#include <algorithm>

#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "platform/pc/Video.h"
#include "records/Backup.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "tui/Dialog.h"
#include "tui/EditField.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

constexpr int kListTop = 6;
constexpr int kListRows = 15;
constexpr int kListCol = 34;
constexpr int kNameWidth = 12;

// Characters that cannot be part of a file name the command builds.
std::string AllowedNameCharacters() {
  return CharacterRange(32, 126, std::string("*?+=-;:<>|,/") + '"');
}

// The highlight of the list is the list's own colours turned round.
std::uint8_t Inverse(std::uint8_t attr) {
  // Only the three low colour bits of each half are swapped, the top bit of both is dropped: 0x1F
  // becomes 0x71.
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

}  // namespace

// Cuts at the first point, then to eight characters: "collection.old" gives "COLLECTI.DAT". An
// entry such as ".dat" gives an empty string, which callers must treat as no name.
std::string DataFileNameFor(const std::string& entry) {
  std::string name = Trim(UpCase(entry));
  name = name.substr(0, name.find('.'));
  if (name.empty()) return "";
  return name.substr(0, 8) + ".DAT";
}

// An empty entry passes, as there is no character to refuse.
bool IsDataFileEntry(const std::string& entry) {
  const std::string allowed = AllowedNameCharacters();
  for (char c : entry)
    if (c == '\\' || allowed.find(c) == std::string::npos) return false;
  return true;
}

std::vector<std::string> DataFileList() {
  std::vector<std::string> names = FindAll("*.DAT", 0);
  for (auto& name : names) name = UpCase(name);
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareText(a, b) < 0;
  });
  return names;
}

void ShowDataFiles() {
  const std::vector<std::string> names = DataFileList();
  const int count = static_cast<int>(names.size());
  UseColors(Role::Light);
  ExplodeWindow({5, 21, 32, 48}, FrameStyle::Single, Shadow::Cast);
  const std::uint8_t normal = CurrentAttr();
  CenterText(5, "<FILES>");
  if (count > kListRows) {
    CenterText(21, std::string("<") + static_cast<char>(25) + static_cast<char>(24) + " ESC>");
  } else {
    CenterText(21, std::string("<ESC>") + static_cast<char>(196));
  }
  // The position starts on the first name; the list scrolls to keep it in
  // view, and the name at the position is highlighted.
  int position = 1;
  int first = 1;
  while (true) {
    if (position < first) first = position;
    // Scrolls just far enough to keep the position on the last row: position 16 gives first = 2,
    // so rows show 2 to 16.
    if (position > first + kListRows - 1) first = position - kListRows + 1;
    for (int row = 0; row < kListRows; ++row) {
      int entry = first + row;
      // Rows past the last name are printed as blanks; with no files at all, nothing is
      // highlighted.
      std::string text = entry <= count ? names[static_cast<std::size_t>(entry - 1)] : "";
      SetCurrentAttr(entry == position && entry <= count ? Inverse(normal) : normal);
      PrintAt(kListTop + row, kListCol, PadRight(text, kNameWidth));
    }
    SetCurrentAttr(normal);
    std::string key = UpCaseKey(GetKey());
    if (key == std::string(1, kEsc)) break;
    if (key == kKeyUp || key == kKeyLeft) {
      if (position > 1) --position;
    } else if (key == kKeyDown || key == kKeyRight) {
      if (position < count) ++position;
    }
  }
}

void ChooseDataFile() {
  const std::string allowed = AllowedNameCharacters();
  ShowAlert({.slot = Slot::First,
             .role = Role::Panel,
             .window = {10, 15, 3, 77, FrameStyle::Double, Opening::Draw},
             .lines = {{11, "Current data file: " + DataFileName()},
                       {12, "Enter new filename or DIR for existing files."},
                       {14, "Press <Esc> for no change"}},
             .beep = false});
  std::string name;
  while (true) {
    FieldResult field = SplitFieldResult(EditField("", 13, 34, 12, allowed));
    Locate(1, 1);
    ShowCursor(false);
    if (field.code == kEsc) break;
    std::string entry = Trim(UpCase(field.text));
    if (entry.empty()) break;
    // A file of this name can still be chosen by typing "DIR." with the point.
    if (entry == "DIR") {
      ScreenStore(Slot::Second, SlotOp::Save);
      ShowDataFiles();
      ScreenStore(Slot::Second, SlotOp::Restore);
      continue;
    }
    name = DataFileNameFor(entry);
    if (!name.empty()) break;
    // Nothing before the point names no file: the field is offered again.
    Beep();
  }
  // An empty name means Esc or a blank entry, and DataFile stays as it was.
  if (!name.empty()) {
    // The backup has to come first, while DataFile still names the changed file.
    if (DataChanged == 1) BackupDataFile();
    Assign(DataFile, name);
  }
  ScreenStore(Slot::First, SlotOp::Restore);
}

}  // namespace velm
