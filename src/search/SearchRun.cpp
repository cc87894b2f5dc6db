#include "search/SearchRun.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/RecordForm.h"
#include "search/RecordMatch.h"
#include "search/SearchFlags.h"
#include "tui/Dialog.h"
#include "tui/EditField.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

const std::string kEscKey(1, kEsc);

void NoCriteriaAlert() {
  ShowMessage({.slot = Slot::Third,
               .role = Role::Notice,
               .window = {9, 15, 8, 72, FrameStyle::Double},
               .lines = {{9, "<Alert Box>"},
                         {11, "No search criteria has been specified to conduct search."},
                         {12, "Run search setup to set desired fields to search."},
                         {13, "Press any key to continue.", Role::NoticeKey}},
               .beep = false});
}

// The phrase as it is looked for, or "" when the user gave none.
std::string AskPhrase(const std::string& allowed) {
  ShowAlert({.role = Role::Panel,
             .window = {9, 13, 15, 65, FrameStyle::Double, Opening::Draw},
             .lines = {{10, "Enter phrase to search, Nothing to abort"}},
             .beep = false});
  FieldResult typed = EditFieldText("", 11, 30, 20, allowed);
  Locate(1, 1);
  ShowCursor(false);
  if (typed.code == kEsc) return "";
  return UpCase(Trim(typed.text));
}

// Shows the match in the record form and returns the key the user answered with.
std::string ShowMatch() {
  ScreenStore(Slot::Third, SlotOp::Save);
  ShowRecordForm("Matching Record Found");
  std::string key = UpCaseKey(GetKey());
  ScreenStore(Slot::Third, SlotOp::Restore);
  Pause(0.25);
  return key;
}

// Records come from the disk this many at a time (128 KB, what a plain
// sequential read of a file asks for). The scan reads its own blocks rather
// than through ReadRecordBlocks: it stops in the middle of one at an Esc,
// and after every match it reads the rest afresh, since the user had the
// keyboard (and the hot keys, the shell among them) in between.
constexpr std::int32_t kScanBlock = 196;
// The keyboard is looked at whenever this much time has passed since the
// last look, so an Esc stops the search as soon as a person can tell; the
// clock itself is read every kClockEvery records.
constexpr double kLookEvery = 0.002;
constexpr std::int32_t kClockEvery = 16;

// Walks the data file from its first record; returns how many matched.
std::int32_t ScanDataFile(const std::string& phrase) {
  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  const std::int32_t count = RecordCountOf(data.Number());
  const PhraseMatcher matcher(SearchFlags, phrase);
  std::vector<CdRecord> block(static_cast<std::size_t>(std::clamp(count, 1, kScanBlock)));
  std::int32_t blockFirst = 1;
  std::int32_t inBlock = 0;
  // The first record looks at the keyboard, and so does the one after a
  // match display or after a key was taken (more may be waiting).
  bool lookNow = true;
  double lastLook = 0;
  std::int32_t matches = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (i >= blockFirst + inBlock) {
      inBlock = std::min(kScanBlock, count - i + 1);
      blockFirst = i;
      GetRecords(data.Number(), i, inBlock, block.data());
    }
    const CdRecord& record = block[static_cast<std::size_t>(i - blockFirst)];
    // An Esc typed meanwhile stops the search after this record, any other
    // key is dropped.
    bool stop = false;
    if (!lookNow && i % kClockEvery == 0) lookNow = MonotonicTime() - lastLook >= kLookEvery;
    if (lookNow) {
      Rec = record;  // a hot key's handler runs with the record being examined
      lookNow = false;
      if (KeyWaiting()) {
        stop = UpCaseKey(ReadKey()) == kEscKey;
        lookNow = true;
      }
      lastLook = MonotonicTime();
    }
    if (matcher.Matches(record)) {
      Rec = record;
      ++matches;
      stop = ShowMatch() == kEscKey;
      lookNow = true;
      // The user had the keyboard (and the hot keys, a shell among them):
      // the records after this one are read afresh.
      inBlock = 0;
    }
    if (stop || i == count) {
      Rec = record;
      break;
    }
  }
  data.Close();
  return matches;
}

}  // namespace

void RunSearch() {
  const std::string& allowed = TextCharacters();
  ScreenStore(Slot::Second, SlotOp::Save);
  if (SearchFlags == 0) {
    NoCriteriaAlert();
    return;
  }
  std::string phrase = AskPhrase(allowed);
  if (phrase.empty()) {
    ScreenStore(Slot::Second, SlotOp::Restore);
    return;
  }
  UseColors(Role::Panel);
  ClearBlock(10, 12, 21, 61);
  CenterText(11, "Searching for matching data...");
  Present();
  std::int32_t matches = ScanDataFile(phrase);
  ScreenStore(Slot::Second, SlotOp::Restore);
  ShowAlert({.role = Role::Plain,
             .window = {10, 12, 10, 70, FrameStyle::Double},
             .lines = {{11, "Search is complete. " + std::to_string(matches) + " matches found."}},
             .beep = false});
  WaitKey();
  ScreenStore(Slot::Second, SlotOp::Restore);
}

}  // namespace velm
