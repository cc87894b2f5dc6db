#include "records/Commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Dos.h"
#include "platform/FileGuards.h"
#include "platform/Video.h"
#include "records/DataFile.h"
#include "records/PickList.h"
#include "records/RecordEditor.h"
#include "records/RecordForm.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

constexpr const char* kTempFile = "TEMP.~QN";

// Records move in blocks of up to 960 (642 KB): the same bytes as one record
// at a time, with a fraction of the requests, and a buffer that does not
// grow with the file.
constexpr std::int32_t kBlockRecords = 960;

// Copies records first..last of one file to the other from record `target` on.
void CopyRecords(int from, std::int32_t first, std::int32_t last, int to, std::int32_t target,
                 std::vector<CdRecord>& block) {
  for (std::int32_t i = first; i <= last;) {
    const std::int32_t n = std::min(static_cast<std::int32_t>(block.size()), last - i + 1);
    GetRecords(from, i, n, block.data());
    PutRecords(to, target, n, block.data());
    // Rec holds the last record copied, as after a copy one at a time.
    std::memcpy(&Rec, &block[n - 1], sizeof Rec);
    i += n;
    target += n;
  }
}

// Writes every record but `skip` into a new file and puts it in the data
// file's place in one step.
void RewriteWithout(int dataFile, std::int32_t skip) {
  const std::string dataName = DataFileName();
  const std::string tempName = DeleteTempName(dataName);
  // The half-written copy goes away on every way out before it has taken the
  // data file's place; the data file itself is never touched until then.
  ReplacementFile temp(tempName, CreateRecordFile(tempName, kRecordLength));
  ShowAlert({.role = Role::Panel,
             .window = {11, 13, 20, 60, FrameStyle::Double, Opening::Draw},
             .lines = {{12, "Deleting Record"}},
             .beep = false});
  const std::int32_t count = RecordCountOf(dataFile);
  std::vector<CdRecord> block(std::clamp(count, 1, kBlockRecords));
  // A counted fragment reads with a zero-filled tail and is copied whole.
  CopyRecords(dataFile, 1, skip - 1, temp.Number(), 1, block);
  CopyRecords(dataFile, skip + 1, count, temp.Number(), skip, block);
  CloseFile(dataFile);
  temp.Put(dataName);
}

}  // namespace

std::string DeleteTempName(const std::string& dataFileName) {
  return DirectoryOf(dataFileName) + kTempFile;
}

void ListCommand() {
  ClearRecord();
  ScreenStore(Slot::First, SlotOp::Save);
  std::int32_t n = PickRecord();
  if (n > 0) {
    int file = OpenDataFile(DataFileName(), kRecordLength);
    GetRecord(file, n, &Rec);
    CloseFile(file);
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
    int file = OpenDataFile(DataFileName(), kRecordLength);
    GetRecord(file, n, &Rec);
    ShowRecordForm("Record Deletion");
    CenterText(25, "< Press <D> To Delete Record, Any Other To Abort >");
    UseColors(Role::DeleteKey);
    PrintAt(25, 25, "D");
    if (UpCaseKey(GetKey()) == "D") {
      DataChanged = 1;
      RewriteWithout(file, n);
    }
  }
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  CloseAllFiles();
}

void EditCommand() {
  ClearRecord();
  std::int32_t n = PickRecord();
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  if (n > 0) EditRecord(n);
}

}  // namespace velm
