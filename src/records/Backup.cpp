#include "records/Backup.h"

#include <source_location>

#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/FixedText.h"
#include "platform/process/Signals.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/RecordBlocks.h"
#include "tui/Dialog.h"

namespace velm {

namespace {

// The new backup is written beside the old one and renamed over it only
// when it is complete, so there is always one whole backup on the disk.
constexpr const char* kBackupTempName = "BACKTEMP.~QN";

const Alert kBackupQuestion{
    .slot = Slot::Second,
    .role = Role::Alert,
    .window = {11, 15, 7, 73, FrameStyle::Solid},
    .lines = {{13, "Would you like to backup the current data file first? (Y/N)"}},
    .beep = false,
    .after = AfterAnswer::Keep};

const Alert kOverwriteWarning{
    .role = Role::PanelNote,
    .window = {8, 12, 10, 70, FrameStyle::Solid},
    .lines = {{10, "WARNING! Backup file already exist. Over Write? (Y/N)"}},
    .after = AfterAnswer::Keep};

// The part of the data file's name before its first point.
std::string BaseName() {
  std::string name = DataFileName();
  return name.substr(0, name.find('.'));
}

}  // namespace

std::string BackupName() {
  std::string name = DataFileName();
  auto point = name.find('.');
  char field[12];
  Assign(field, (point == std::string::npos ? name + "." : name.substr(0, point + 1)) + "BAK");
  return Text(field);
}

void BackupDataFile() {
  if (DataChanged != 1) return;
  DataChanged = 0;
  const std::string backup = BackupName();
  // On N the question stays on the screen: the caller restores its own.
  if (!AskYesNo(kBackupQuestion)) return;
  if (FileExists(backup)) {
    bool overwrite = AskYesNo(kOverwriteWarning);
    // A read-only backup may not be deleted, so it is not replaced either.
    if (overwrite && (GetAttributes(backup) & kAttrReadOnly) != 0)
      Fail(kPermissionDenied, std::source_location::current(), "DeleteFile");
    ScreenStore(Slot::Second, SlotOp::Restore);
    if (!overwrite) return;
  }
  SetColor(7, 0);
  ShowAlert(
      {.role = Role::Plain,
       .window = {11, 13, 12, 68, FrameStyle::Single, Opening::Draw},
       .lines = {{12, "Backing up data file " + DataFileName() + " to " + BaseName() + ".BAK"}},
       .beep = false});

  OpenFileGuard source(OpenDataFile(DataFileName(), kRecordLength));
  ReplacementFile copy(backup, kBackupTempName, kRecordLength);
  // Record for record, a block at a time; Rec ends on the last record copied.
  CopyRecords(source.Number(), 1, RecordCountOf(source.Number()), copy.Number(), 1);
  source.Close();
  copy.Put();
  SetAttributes(DataFileName(), kAttrArchive);
  ActOnPendingSignal();
}

}  // namespace velm
