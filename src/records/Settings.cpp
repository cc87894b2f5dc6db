#include "records/Settings.h"

#include "platform/Dos.h"
#include "records/DataFile.h"

namespace velm {

int OpenSettings() {
  return OpenDataFile(kSettingsFile, 1);
}

std::uint8_t ReadSetting(int fileNumber, int record) {
  std::uint8_t value = 0;
  GetRecord(fileNumber, record, &value);
  return value;
}

void WriteSetting(int fileNumber, int record, std::uint8_t value) {
  PutRecord(fileNumber, record, &value);
  FlushFile(fileNumber);
}

}  // namespace velm
