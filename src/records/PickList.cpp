/*
 * Shows the data file's records a page at a time and returns the number of the chosen one.
 * PickRecord counts the records once, then loops: DrawPage reads and paints the page, and the next
 * input either picks a line, leaves, or goes to MovePick, which changes nothing but the
 * PickPosition. Record numbers start at 1 and the cursor at 0, so the highlighted record is top +
 * cursor. Drawing reads into the global Rec, which therefore ends holding the last record drawn,
 * not necessarily the chosen one.
 */
#include "records/PickList.h"

#include <algorithm>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

// The lines fill rows 6 to 20, between the status on row 5 and the help on row 21; another count
// needs another window in PickRecord.
constexpr int kPageLines = 15;
constexpr int kLineWidth = 65;

std::string HelpLine() {
  std::string line = " ";
  // Codes 24 and 25 are the up and down arrows of the PC character set.
  line += static_cast<char>(24);
  line += ' ';
  line += static_cast<char>(25);
  line += "  PgUp  PgDn  Home  End  Esc  Enter ";
  return line;
}

// The numbers are shown as the program's 16-bit integers.
std::string Number16(std::int32_t n) {
  // Past 32,767 the shown number wraps, 40,000 appearing as -25536; the choice itself keeps its 32
  // bits.
  return std::to_string(static_cast<std::int16_t>(n));
}

void NoRecords(OpenFileGuard& data) {
  ShowAlert({.role = Role::Alert,
             .window = {11, 15, 10, 70, FrameStyle::Single},
             .lines = {{13, "No records are contained in the current data base file"}},
             .beep = false});
  // Measured while the file is still open, because the deletion comes after Close.
  const bool empty = FileLength(data.Number()) == 0;
  data.Close();
  AlertBeep();
  WaitKey();
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  // Only a file with nothing in it goes; a short fragment stays on disk.
  if (empty) DeleteFile(DataFileName());
}

void DrawPage(int file, const PickPosition& pos, std::int32_t count) {
  for (int k = 1; k <= kPageLines; ++k) {
    const std::int32_t i = pos.top + k - 1;
    UseColors(Role::PickLine);
    if (i <= count) {
      GetRecord(file, i, &Rec);
      if (i == pos.top + pos.cursor) UseColors(Role::PickBar);
      PrintAt(5 + k, 8, PickLine(Rec));
    } else {
      // Blanks wipe what an earlier, fuller page left here.
      PrintAt(5 + k, 8, std::string(kLineWidth, ' '));
    }
  }
  // Mend the frame on both sides of the status, which may have been longer.
  const std::string status = PickStatus(pos.top, count);
  const int length = static_cast<int>(status.size());
  UseColors(Role::PickLine);
  PrintAt(5, RoundHalfEven(82 - length, 2), std::string(1, static_cast<char>(205)));
  PrintAt(5, RoundHalfEven(82 + length, 2), std::string(1, static_cast<char>(205)));
  // The status goes on after the mending, so its text wins wherever the two overlap.
  UseColors(Role::PickStatus);
  CenterText(5, status);
}

}  // namespace

std::string PickLine(const CdRecord& rec) {
  std::string first = TrimRight(std::string_view(rec.FirstName, 15));
  std::string last = TrimRight(std::string_view(rec.LastName, 15));
  // 31 + 3 + 31 makes kLineWidth, so a line fully covers the one drawn before it.
  return PadRight(first + " " + last, 31) + "   " + std::string(rec.Title, 31);
}

std::string PickStatus(std::int32_t first, std::int32_t count) {
  std::int32_t last = first + kPageLines - 1;
  if (count < last) last = count;
  return " Pick List  " + (" Displaying " + Number16(first) + " - " + Number16(last) + " ");
}

// Needs a count of at least 1, which PickRecord ensures: with 0, End would put the cursor at -1. A
// key it does not know moves nothing and still returns true.
bool MovePick(PickPosition& pos, const std::string& key, std::int32_t count) {
  std::int32_t& top = pos.top;
  std::int32_t& cursor = pos.cursor;
  const std::int32_t lastLine = kPageLines - 1;
  if (key == kKeyUp || key == kKeyLeft) {
    if (cursor > 0) {
      --cursor;
    } else if (top > 1) {
      --top;
    } else {
      return false;
    }
  } else if (key == kKeyDown || key == kKeyRight) {
    if (top + cursor + 1 <= count && cursor < lastLine) {
      // The bar moves down first; the page scrolls only once the bar is on the bottom line.
      ++cursor;
    } else if (cursor == lastLine && top + kPageLines <= count) {
      ++top;
    } else {
      return false;
    }
  } else if (key == kKeyPgUp) {
    if (top > kPageLines) {
      top -= kPageLines;
    } else {
      top = 1;
      cursor = 0;
    }
  } else if (key == kKeyPgDn) {
    if (top + cursor + kPageLines < count) {
      top += kPageLines;
    } else if (top + kPageLines < count) {
      top += kPageLines;
      // The bar lands on the last record: with 40 records, top 16 and cursor 12 become top 31 and
      // cursor 9.
      cursor = count - top;
    } else if (count > kPageLines) {
      // The last full page: 40 records give top 26 and cursor 14.
      top = count - lastLine;
      cursor = lastLine;
    } else {
      top = 1;
      cursor = count - 1;
    }
  } else if (key == kKeyHome) {
    top = 1;
    cursor = 0;
  } else if (key == kKeyEnd) {
    if (count > kPageLines) {
      top = count - lastLine;
      cursor = lastLine;
    } else {
      top = 1;
      cursor = count - 1;
    }
  }
  return true;
}

std::int32_t PickRecord() {
  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  const std::int32_t count = RecordCountOf(data.Number());
  if (count == 0) {
    NoRecords(data);
    return 0;
  }
  const std::string help = HelpLine();
  UseColors(Role::Panel);
  ExplodeWindow(5, 21, 6, 74, FrameStyle::Double, Shadow::Cast);
  UseColors(Role::PickStatus);
  CenterText(21, help);
  PickPosition pos;
  std::int32_t result = 0;
  while (true) {
    DrawPage(data.Number(), pos, count);
    // A click on a disc's line chooses it; the wheel moves as Up and Down do.
    const InputEvent event = GetKeyOrMouse();
    const std::string key = UpCaseKey(WheelAsArrow(event));
    // Only lines holding a record can be clicked: with 40 records and top 31, ten of them.
    const int shown = static_cast<int>(std::min<std::int32_t>(kPageLines, count - pos.top + 1));
    if (int line = ClickedItem(event, 6, shown, 8, 8 + kLineWidth - 1)) {
      result = pos.top + line - 1;
      break;
    }
    if (key == std::string(1, kEnter)) {
      result = pos.top + pos.cursor;
      break;
    }
    if (key == std::string(1, kEsc)) break;
    if (!MovePick(pos, key, count)) AlertBeep();
  }
  data.Close();
  return result;
}

}  // namespace velm
