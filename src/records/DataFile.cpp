/*
 * Counts, saves and tests a data file of fixed-length records, with the shared buffer Rec as the
 * source of a save. SaveRecord chooses between writing in place and replacing the file by a
 * finished copy. The write-mode functions build on each other: PassWriteModeTest looks at the
 * attributes and asks through CheckWritable only when they forbid writing.
 */
#include "records/DataFile.h"

#include <cstring>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Errors.h"
#include "platform/pc/Video.h"
#include "tui/Dialog.h"

namespace velm {

namespace {

// The data file with a record overwritten, beside it until it takes its place.
constexpr const char* kSaveTempName = "SAVETEMP.~QN";

}  // namespace

int OpenDataFile(const std::string& fileName, int recordLength) {
  return OpenRecordFile(fileName, recordLength);
}

std::int32_t RecordCount(std::int64_t lengthInBytes) {
  std::int64_t q = lengthInBytes / kRecordLength;
  std::int64_t r = lengthInBytes % kRecordLength;
  // 669 is odd, so an exact half never occurs.
  return static_cast<std::int32_t>(r * 2 > kRecordLength ? q + 1 : q);
}

std::int32_t RecordCountOf(int fileNumber) {
  const std::int32_t count = RecordCount(FileLength(fileNumber));
  // Record numbers are 16-bit: a file of more records overflows them.
  if (count > kMostRecords) Fail(kOverflow, std::source_location::current(), "RecordCount");
  return count;
}

void SaveRecord(int fileNumber, std::int32_t n) {
  const std::int64_t length = FileLength(fileNumber);
  // Record n starts at (n - 1) * 669. In a file of 1338 bytes record 3 starts right at the end and
  // is appended; in one of 1400 bytes it would cover 62 stored bytes, so it takes the way through
  // the copy.
  if (static_cast<std::int64_t>(n - 1) * kRecordLength >= length) {
    try {
      PutRecord(fileNumber, n, &Rec);
      FlushFile(fileNumber);
    } catch (...) {
      try {
        TruncateFile(fileNumber, length);
      } catch (...) {
        // The failure that brought us here is the one to report.
      }
      throw;
    }
    return;
  }
  ReplacementFile copy(DataFileName(), kSaveTempName, kRecordLength);
  // The old content goes in first, and record n is then put over it; the other way round the
  // copying would write the old bytes over the new record.
  CopyFileContent(fileNumber, copy.Number());
  PutRecord(copy.Number(), n, &Rec);
  copy.Put();
}

std::string DataFileName() {
  return Text(DataFile);
}

void ClearRecord() {
  std::memset(&Rec, ' ', sizeof Rec);
}

std::int16_t RecordsDiffer() {
  return std::memcmp(&Rec, &Rec2, sizeof Rec) != 0 ? 1 : 0;
}

std::int16_t CheckEmpty() {
  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  // Any length but 0 passes, even a fragment too short to count as a record. Opening creates a
  // missing file, so that case ends here as empty and the new file is deleted again.
  if (FileLength(data.Number()) != 0) {
    data.Close();
    return 1;
  }
  ShowMessage({.slot = Slot::Third,
               .role = Role::Alert,
               .window = {11, 15, 10, 70, FrameStyle::Single},
               .lines = {{13, "No records are contained in the current data base file"}}});
  data.Close();
  DeleteFile(DataFileName());
  return 0;
}

std::int16_t CheckWritable() {
  const bool change = AskYesNo({.slot = Slot::Second,
                                .role = Role::Warning,
                                .window = {9, 15, 10, 70, FrameStyle::Double, Opening::Draw},
                                .lines = {{11, "WARNING!  Data file is not in write mode."},
                                          {12, "Data can not be written to disk file."},
                                          {13, "Change file to write mode? (Y/N)", Role::Alert}},
                                .after = AfterAnswer::Keep});
  std::int16_t result = 0;
  if (change) {
    SetAttributes(DataFileName(), 0);
    result = 1;
  }
  ScreenStore(Slot::Second, SlotOp::RestoreAndRelease);
  return result;
}

bool DataFileWritable() {
  return DataFileWritable(DataFileName());
}

bool DataFileWritable(const std::string& dosName) {
  // A missing file passes because there are no attributes yet that could forbid the write.
  if (!FileExists(dosName)) return true;
  int attr = GetAttributes(dosName);
  return attr == 0 || attr == kAttrArchive;
}

bool PassWriteModeTest() {
  if (DataFileWritable()) return true;
  if (CheckWritable() == 1) return true;
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  return false;
}

}  // namespace velm
