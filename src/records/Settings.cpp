#include "records/Settings.h"

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/process/Signals.h"
#include "records/DataFile.h"

namespace velm {

namespace {

// The new settings file, beside the old one until it takes its place.
constexpr const char* kSettingsTempName = "CFGTEMP.~QN";

}  // namespace

int OpenSettings() {
  return OpenDataFile(kSettingsFile, 1);
}

std::uint8_t ReadSetting(int fileNumber, int record) {
  std::uint8_t value = 0;
  GetRecord(fileNumber, record, &value);
  return value;
}

void WriteSettings(int fileNumber, int record, const std::uint8_t* values, int count) {
  ReplacementFile copy(kSettingsFile, kSettingsTempName, 1);
  CopyFileContent(fileNumber, copy.Number());
  PutRecords(copy.Number(), record, count, values);
  copy.Put();
  ActOnPendingSignal();
}

}  // namespace velm
