#include "search/SearchRun.h"

#include <string>

#include "platform/Dos.h"
#include "platform/FileGuards.h"
#include "platform/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/RecordForm.h"
#include "search/RecordMatch.h"
#include "search/SearchFlags.h"
#include "tui/Draw.h"
#include "tui/EditField.h"
#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

const std::string kEscKey(1, kEsc);

void NoCriteriaAlert() {
  ScreenStore(3, 0);
  if (IsColor) SetColor(0, 3);
  ExplodeWindow(9, 15, 8, 72, 2, 1);
  CenterText(9, "<Alert Box>");
  CenterText(11, "No search criteria has been specified to conduct search.");
  CenterText(12, "Run search setup to set desired fields to search.");
  if (IsColor) SetColor(15, 3);
  CenterText(13, "Press any key to continue.");
  WaitKey();
  ScreenStore(3, 1);
}

// The phrase as it is looked for, or "" when the user gave none.
std::string AskPhrase(const std::string& allowed) {
  if (IsColor) SetColor(15, 5);
  DrawBox(9, 13, 15, 65, 2, 1);
  CenterText(10, "Enter phrase to search, Nothing to abort");
  FieldResult typed = EditFieldText("", 11, 30, 20, allowed);
  Locate(1, 1);
  ShowCursor(false);
  if (typed.code == kEsc) return "";
  return UpCase(Trim(typed.text));
}

// Shows the match in the record form and returns the key the user answered with.
std::string ShowMatch() {
  ScreenStore(3, 0);
  ShowRecordForm("Matching Record Found");
  std::string key = UpCaseKey(GetKey());
  ScreenStore(3, 1);
  Pause(0.25);
  return key;
}

// Walks the data file from its first record; returns how many matched.
std::int32_t ScanDataFile(const std::string& phrase) {
  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  const std::int32_t count = RecordCountOf(data.Number());
  const std::uint8_t flags = SearchFlags;
  std::int32_t matches = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    GetRecord(data.Number(), i, &Rec);
    // One look at the keyboard per record: an Esc typed meanwhile stops the
    // search after this record, any other key is dropped.
    bool stop = false;
    if (KeyWaiting()) stop = UpCaseKey(ReadKey()) == kEscKey;
    if (RecordMatches(Rec, flags, phrase)) {
      ++matches;
      stop = ShowMatch() == kEscKey;
    }
    if (stop) break;
  }
  data.Close();
  return matches;
}

}  // namespace

void RunSearch() {
  const std::string& allowed = TextCharacters();
  ScreenStore(2, 0);
  if (SearchFlags == 0) {
    NoCriteriaAlert();
    return;
  }
  std::string phrase = AskPhrase(allowed);
  if (phrase.empty()) {
    ScreenStore(2, 1);
    return;
  }
  if (IsColor) SetColor(15, 5);
  ClearBlock(10, 12, 21, 61);
  CenterText(11, "Searching for matching data...");
  Present();
  std::int32_t matches = ScanDataFile(phrase);
  ScreenStore(2, 1);
  if (IsColor) SetColor(7, 0);
  ExplodeWindow(10, 12, 10, 70, 2, 1);
  CenterText(11, "Search is complete. " + std::to_string(matches) + " matches found.");
  WaitKey();
  ScreenStore(2, 1);
}

}  // namespace velm
