/*
 * Carries the search field byte between SearchSettings and the settings file, which the caller has
 * already opened, without changing any bit.
 */
#include "search/SearchFlags.h"

#include "records/Settings.h"

namespace velm {

SearchSettings ReadSearchSettings(int settingsFile) {
  return {ReadSetting(settingsFile, kSearchFlagsRecord)};
}

void WriteSearchSettings(int settingsFile, const SearchSettings& settings) {
  WriteSettings(settingsFile, kSearchFlagsRecord, &settings.flags, 1);
}

}  // namespace velm
