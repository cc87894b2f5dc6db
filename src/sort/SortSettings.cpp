#include "sort/SortSettings.h"

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "records/Settings.h"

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
  // Both records together, all or nothing: a failure can never leave a new
  // field with the old order.
  const std::uint8_t both[2] = {settings.field, settings.order};
  WriteSettings(file.Number(), kSortFieldRecord, both, 2);
  file.Close();
}

}  // namespace velm
