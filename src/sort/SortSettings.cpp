#include "sort/SortSettings.h"

#include "records/Settings.h"
#include "sort/TempFile.h"

namespace velm {

SortSettings ReadSortSettings() {
  FileCloser file(OpenSettings());
  SortSettings s;
  s.field = ReadSetting(file.Number(), kSortFieldRecord);
  s.order = ReadSetting(file.Number(), kSortOrderRecord);
  file.Close();
  return s;
}

void WriteSortSettings(const SortSettings& settings) {
  FileCloser file(OpenSettings());
  WriteSetting(file.Number(), kSortFieldRecord, settings.field);
  WriteSetting(file.Number(), kSortOrderRecord, settings.order);
  file.Close();
}

}  // namespace velm
