#include "records/Commands.h"

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/process/Signals.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/PickList.h"
#include "records/RecordBlocks.h"
#include "records/RecordEditor.h"
#include "records/RecordForm.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

constexpr const char* kTempFile = "TEMP.~QN";

// Writes every record but `skip` into a new file and puts it in the data
// file's place in one step.
void RewriteWithout(OpenFileGuard& data, std::int32_t skip) {
  // The half-written copy goes away on every way out before it has taken the
  // data file's place; the data file itself is never touched until then.
  ReplacementFile temp(DataFileName(), kTempFile, kRecordLength);
  ShowAlert({.role = Role::Panel,
             .window = {11, 13, 20, 60, FrameStyle::Double, Opening::Draw},
             .lines = {{12, "Deleting Record"}},
             .beep = false});
  const std::int32_t count = RecordCountOf(data.Number());
  CopyRecords(data.Number(), 1, skip - 1, temp.Number(), 1);
  CopyRecords(data.Number(), skip + 1, count, temp.Number(), skip);
  data.Close();
  temp.Put();
  ActOnPendingSignal();
}

}  // namespace

void ListCommand() {
  ClearRecord();
  ScreenStore(Slot::First, SlotOp::Save);
  std::int32_t n = PickRecord();
  if (n > 0) {
    OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
    GetRecord(data.Number(), n, &Rec);
    data.Close();
    ShowRecordForm("Record Display");
    WaitKey();
  }
  ScreenStore(Slot::First, SlotOp::Restore);
}

void DeleteCommand() {
  if (CheckEmpty() == 0) return;
  if (!PassWriteModeTest()) return;
  ClearRecord();
  std::int32_t n = PickRecord();
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  if (n > 0) {
    OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
    GetRecord(data.Number(), n, &Rec);
    ShowRecordForm("Record Deletion");
    CenterText(25, "< Press <D> To Delete Record, Any Other To Abort >");
    UseColors(Role::DeleteKey);
    PrintAt(25, 25, "D");
    if (UpCaseKey(GetKey()) == "D") {
      DataChanged = 1;
      RewriteWithout(data, n);
    }
    data.Close();
  }
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
}

void EditCommand() {
  ClearRecord();
  std::int32_t n = PickRecord();
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  if (n > 0) EditRecord(n);
}

}  // namespace velm
