#include "records/RecordEditor.h"

#include <cstring>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Errors.h"
#include "platform/pc/Video.h"
#include "platform/process/Signals.h"
#include "records/DataFile.h"
#include "records/DiscForm.h"
#include "records/RecordForm.h"
#include "tui/Dialog.h"
#include "tui/EditField.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

template <std::size_t N>
void AppendUpCased(const char (&field)[N], std::string& out) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  AppendUpCase(out, std::string_view(field, n));
}

template <std::size_t N>
FieldResult EditInPlace(char (&field)[N], const FormPlace& place) {
  while (true) {
    // The editor works on the exact stored bytes; the result keeps the text
    // apart from the ending key, so a stored byte is never taken for a key.
    // A line end in a paste moves on to the next field.
    FieldResult r = EditFieldText(Text(field), place.row, place.col, place.width, TextCharacters(),
                                  PasteLines::kNextField, DiscKey::kEnds);
    // F5 moves on like Enter; its code never becomes part of the text.
    Assign(field, r.text);
    if (r.code != kF3Code) return r;
    // F3 fills the form from the disc, then the same field goes on.
    FillFormFromDisc();
  }
}

void ParkCursor() {
  Locate(1, 1);
  ShowCursor(false);
}

FieldResult EditHeader(int field) {
  switch (field) {
    case 1:
      return EditInPlace(Rec.FirstName, HeaderPlace(1));
    case 2:
      return EditInPlace(Rec.LastName, HeaderPlace(2));
    case 3:
      return EditInPlace(Rec.Title, HeaderPlace(3));
    default:
      return EditInPlace(Rec.Category, HeaderPlace(4));
  }
}

// Looks for a stored disc with the key of Rec and asks whether to overwrite
// it. Returns the overwrite answer; recordNumber becomes the duplicate's.
bool AskAboutDuplicate(int file, std::int32_t& recordNumber) {
  const std::string key = DuplicateKey(Rec);
  const std::int32_t count = RecordCountOf(file);
  for (std::int32_t i = 1; i <= count; ++i) {
    GetRecord(file, i, &Rec2);
    if (DuplicateKey(Rec2) != key) continue;
    // The question stays up: the editor puts the main screen back.
    bool overwrite = AskYesNo({.slot = Slot::Third,
                               .role = Role::Warning,
                               .window = {11, 13, 5, 75, FrameStyle::Double, Opening::Draw},
                               .lines = {{12, "Record already exist. Over write it? (Y/N)"}},
                               .after = AfterAnswer::Keep});
    recordNumber = i;
    return overwrite;
  }
  return true;
}

void SaveIfWanted(int file, std::int32_t& recordNumber) {
  if (!AskYesNo({.role = Role::Confirm,
                 .window = {11, 15, 20, 60, FrameStyle::Double, Opening::Draw},
                 .lines = {{13, "Save This Entry? (Y/N)"}},
                 .beep = false}))
    return;
  bool overwrite = true;
  if (recordNumber == 0) overwrite = AskAboutDuplicate(file, recordNumber);
  if (!overwrite) return;
  if (recordNumber == 0) {
    // A new record after the last: past 32,767 its number overflows, and
    // nothing is written.
    const std::int32_t count = RecordCountOf(file);
    if (count >= kMostRecords) Fail(kOverflow, std::source_location::current(), "RecordNumber");
    recordNumber = count + 1;
  }
  DataChanged = 1;
  // The disc is on the disk, whole, before the editor reports back.
  SaveRecord(file, recordNumber);
  ActOnPendingSignal();
}

}  // namespace

void DuplicateKeyInto(const CdRecord& rec, std::string& out) {
  out.clear();
  AppendUpCased(rec.FirstName, out);
  AppendUpCased(rec.LastName, out);
  AppendUpCased(rec.Title, out);
}

std::string DuplicateKey(const CdRecord& rec) {
  std::string key;
  DuplicateKeyInto(rec, key);
  return key;
}

std::int16_t EditFormField(std::int16_t fieldIndex) {
  std::int16_t code = kNextField;
  if (fieldIndex >= 1 && fieldIndex <= 4) {
    FieldResult r = EditHeader(fieldIndex);
    if (r.code == kEsc) {
      code = kEditingDone;
    } else if (r.code == kShiftTabCode) {
      code = kPreviousField;
    }
  } else if (fieldIndex == 5) {
    code = EditSongs();
  }
  FlushKeyboard();
  ParkCursor();
  return code;
}

std::int16_t EditSongs() {
  int t = 1;
  while (true) {
    const int k = t;
    FieldResult r = EditInPlace(Rec.Song[k - 1], SongPlace(k));
    ParkCursor();
    if (r.code == kEsc) return kEditingDone;
    if (r.code == kShiftTabCode) {
      if (--t < 1) return kBackToCategory;
    } else {
      if (++t > kTrackCount) return kNextField;
    }
  }
}

void EditRecord(std::int32_t& recordNumber) {
  const std::string title = recordNumber == 0 ? "Record Entry" : "Record Editing";
  std::int16_t fieldIndex = 1;
  if (!PassWriteModeTest()) return;
  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  if (recordNumber > 0) {
    GetRecord(data.Number(), recordNumber, &Rec);
  } else {
    ClearRecord();
  }
  std::memcpy(&Rec2, &Rec, sizeof Rec);
  ShowRecordForm(title);
  std::int16_t code;
  do {
    code = EditFormField(fieldIndex);
    if (code == kPreviousField) {
      --fieldIndex;
    } else {
      ++fieldIndex;
    }
    if (code == kBackToCategory) fieldIndex = 4;
    if (fieldIndex > 5) fieldIndex = 1;
    if (fieldIndex < 1) fieldIndex = 5;
  } while (code != kEditingDone);
  if (RecordsDiffer() == 1) SaveIfWanted(data.Number(), recordNumber);
  data.Close();
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
}

}  // namespace velm
