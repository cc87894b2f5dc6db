#include "sort/SortSettings.h"

#include "records/Settings.h"
#include "sort/ReplacementFile.h"

namespace velm {

SortSettings ReadSortSettings() {
  OpenFileGuard file(OpenSettings());
  SortSettings s;
  s.field = ReadSetting(file.Number(), kSortFieldRecord);
  s.order = ReadSetting(file.Number(), kSortOrderRecord);
  file.Close();
  return s;
}

void WriteSortSettings(const SortSettings& settings) {
  OpenFileGuard file(OpenSettings());
  WriteSetting(file.Number(), kSortFieldRecord, settings.field);
  WriteSetting(file.Number(), kSortOrderRecord, settings.order);
  file.Close();
}

}  // namespace velm
